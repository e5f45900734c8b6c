// Two windows of one profile (two tabs of one browser) training at once through the real root and
// the stand-in service: finishes, a deletion, steps and a setting change in interleaved order, then
// a reload of each. Every result, the deletion, the setting and the later progress are kept, and
// each window sees the other's changes before it writes over them.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deadline, startFrontEnd } from '../harness.mjs';
import { collectProblems, signInContext } from '../dashboard/dashboard-page.mjs';

let frontEnd;
const windows = [];

before(async () => {
  frontEnd = await startFrontEnd();
  await signInContext(frontEnd.context, '双窗学员');
});

after(async () => {
  await frontEnd?.stop();
});

/** Waits until the header of the page counts bar `at` (with `after`, any bar after it). */
function shownBar(page, at, { after = false, timeout = 10_000 } = {}) {
  return page.waitForFunction(
    ([value, later]) => {
      const bar = Number(
        document.querySelector('.blind-symbol span')?.textContent?.match(/\d+/)?.[0],
      );
      return later ? bar > value : bar === value;
    },
    [at, after],
    { timeout: deadline(timeout) },
  );
}

/** One tab of the program, with the few moves the journey makes. */
async function openWindow() {
  const page = await frontEnd.context.newPage();
  await page.setViewportSize({ width: 1440, height: 860 });
  const problems = collectProblems(page);
  await page.goto(frontEnd.url('/'));
  await page.locator('main.dashboard').waitFor({ timeout: deadline(30_000) });
  const bar = async () =>
    Number(
      ((await page.locator('.blind-symbol span').textContent()) ?? '').match(/\d+/)?.[0] ??
        Number.NaN,
    );

  const row = (id) => page.locator(`.record-item[data-session-id="${id}"]`);
  const win = {
    page,
    problems,
    bar,
    row,
    async start() {
      const before = await page
        .locator('.record-item')
        .evaluateAll((rows) => rows.map((r) => r.dataset.sessionId));
      await page.locator('.setup-pane').getByRole('button', { name: '开始训练' }).click();
      await page.locator('.training-screen .chart-shell').waitFor({ timeout: deadline(60_000) });
      await win.back();
      const after = await page
        .locator('.record-item')
        .evaluateAll((rows) => rows.map((r) => r.dataset.sessionId));
      const id = after.find((entry) => !before.includes(entry));
      assert.ok(id, 'the new training is in the records');
      await win.open(id);
      return id;
    },
    async open(id) {
      await row(id).click();
      await page.locator('.training-screen .chart-shell').waitFor({ timeout: deadline(30_000) });
    },
    async step(times) {
      for (let index = 0; index < times; index += 1) {
        const at = await bar();
        await page.keyboard.press('Space');
        await shownBar(page, at, { after: true });
      }
    },
    async finish() {
      await page.getByRole('button', { name: '结束交易' }).click();
      const dialog = page.getByRole('dialog');
      await dialog.waitFor();
      await dialog.getByRole('button', { name: '返回' }).click();
    },
    async back() {
      await page.locator('.back-button').click();
      await page.locator('main.dashboard').waitFor({ timeout: deadline(20_000) });
    },
    async remove(id) {
      await row(id).getByRole('button', { name: '删除' }).click();
      await page
        .getByRole('dialog', { name: '删除训练记录' })
        .getByRole('button', { name: '确认删除' })
        .click();
      await row(id).waitFor({ state: 'detached' });
    },
    async returnOf(id) {
      return (await row(id).locator(':scope > span').allTextContents())[5];
    },
    async reload() {
      await page.reload();
      await page.locator('main.dashboard').waitFor({ timeout: deadline(30_000) });
    },
  };
  windows.push(win);
  return win;
}

const indicatorLegends = (page) => page.locator('.indicator-legend b').allTextContents();
const hasKdj = (legends) => legends.some((legend) => legend.startsWith('KDJ'));

let a;
let b;

/** Each part starts from both windows just opened, so each fault shows on its own. */
async function freshWindows() {
  if (a === undefined) {
    a = await openWindow();
    b = await openWindow();
  } else {
    await a.reload();
    await b.reload();
  }
}

test('each window finishing a training keeps both results, and each sees the other’s', async () => {
  await freshWindows();
  const first = await a.start();
  await a.step(3);
  await a.finish();
  await a.back();
  const firstReturn = await a.returnOf(first);
  assert.match(firstReturn, /^[+-]\d+\.\d{2}%$/);
  const second = await b.start();
  await b.step(2);
  await b.finish();
  await b.back();
  await a.reload();
  assert.equal(await a.returnOf(first), firstReturn);
  assert.match(await a.returnOf(second), /^[+-]\d+\.\d{2}%$/);
  // The window that finished second shows the first one's result without a reload.
  await b.row(first).waitFor({ timeout: deadline(10_000) });
  assert.equal(await b.returnOf(first), firstReturn);
  await b.reload();
  assert.equal(await b.returnOf(first), firstReturn);
  assert.match(await b.returnOf(second), /^[+-]\d+\.\d{2}%$/);
});

test('a training deleted in one window stays deleted although the other has it open and steps it', async () => {
  await freshWindows();
  const doomed = await a.start();
  await a.step(2);
  await a.back();
  await b.reload();
  await b.open(doomed);
  await b.step(1);
  await a.remove(doomed);
  // The other window leaves the deleted training rather than write it back with its next step.
  const left = await b.page
    .locator('main.dashboard')
    .waitFor({ timeout: deadline(10_000) })
    .then(
      () => true,
      () => false,
    );
  if (!left) await b.step(1);
  for (const win of [a, b]) {
    await win.reload();
    assert.equal(await win.row(doomed).count(), 0);
  }
  assert.ok(left, 'the other window left the deleted training');
});

test('a setting changed in one window is not replaced by the other’s older copy', async () => {
  await freshWindows();
  const charted = await a.start();
  await a.page.locator('.indicator-tabs').getByRole('button', { name: 'KDJ', exact: true }).click();
  assert.ok(hasKdj(await indicatorLegends(a.page)));
  await a.step(1);
  await a.back();
  // The other window, opened before the change, starts a training (its screen reports the
  // settings it holds) and steps it.
  await b.start();
  await b.step(1);
  await b.back();
  for (const win of [a, b]) {
    await win.reload();
    await win.open(charted);
    const legends = await indicatorLegends(win.page);
    assert.ok(hasKdj(legends), legends.join(' '));
    await win.back();
  }
});

test('an older position never overwrites the later progress of a training open in both windows', async () => {
  await freshWindows();
  const shared = await a.start();
  await a.step(1);
  await a.back();
  await b.reload();
  await a.open(shared);
  await b.open(shared);
  await shownBar(b.page, await a.bar());
  await a.step(4);
  const ahead = await a.bar();
  // The other window is shown the later bar before it steps on from it.
  const caughtUp = await shownBar(b.page, ahead).then(
    () => true,
    () => false,
  );
  await b.step(1);
  const latest = await b.bar();
  await a.back();
  await b.back();
  for (const win of [a, b]) {
    await win.reload();
    await win.open(shared);
    assert.ok((await win.bar()) > ahead, `bar ${await win.bar()} after ${ahead}`);
    await win.back();
  }
  assert.ok(caughtUp, 'the other window was shown the later bar');
  assert.equal(latest, ahead + 1);
  for (const win of windows) assert.deepEqual(win.problems, []);
});
