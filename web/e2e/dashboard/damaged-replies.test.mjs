// A bars reply the screens cannot use, through the real root: the service's answer is damaged on
// its way to the page (null dates, a null entry), and both resuming a record and starting a new
// training say so in one alert while the dashboard stays and the stored records are untouched.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deadline, previewOrigin, startFrontEnd } from '../harness.mjs';
import { openDashboard, screenshot, signInContext } from './dashboard-page.mjs';

let frontEnd;
let page;
const pageErrors = [];

const recordRows = () => page.locator('.record-item');
const recordTexts = () => recordRows().allTextContents();

before(async () => {
  frontEnd = await startFrontEnd();
  await signInContext(frontEnd.context, '行情核对');
  page = await frontEnd.context.newPage();
  await page.setViewportSize({ width: 1440, height: 860 });
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await openDashboard(page, frontEnd.url);

  // One record of a real training, left by reloading (the active session is not kept across one).
  await page.locator('.setup-pane').getByRole('button', { name: '开始训练' }).click();
  await page.locator('main.training-screen').waitFor({ timeout: deadline(60_000) });
  await page.reload();
  await page.locator('main.dashboard').waitFor({ timeout: deadline(20_000) });
  await recordRows()
    .first()
    .waitFor({ timeout: deadline(20_000) });
});

after(async () => {
  await frontEnd?.stop();
});

/** Answers every bars request with the service's own shape, damaged: a null date and a null entry. */
async function damageBarsReplies() {
  await page.route('**/api/market/bars?**', (route) =>
    route.fulfill({
      status: 200,
      headers: {
        'content-type': 'application/json; charset=utf-8',
        'access-control-allow-origin': previewOrigin,
        vary: 'Origin',
      },
      body: JSON.stringify({
        bars: [{ date: null, open: 10, high: 10, low: 10, close: 10, volume: 100 }, null],
      }),
    }),
  );
}

/**
 * The message of the one alert `action` brings up. Dismissed the moment it shows: an alert that
 * comes before the click has finished holds the click until someone closes it.
 */
async function alertOf(action) {
  const dialog = page.waitForEvent('dialog', { timeout: deadline(30_000) }).then(async (shown) => {
    const message = shown.message();
    await shown.dismiss();
    return message;
  });
  await action();
  return dialog;
}

const damagedMessage = '服务返回的行情数据有误，请稍后重试（第 1 根K线日期无效）';

test('a damaged bars reply is told in an alert, and the dashboard and the records stay', async () => {
  const before = await recordTexts();
  assert.equal(before.length, 1);
  await damageBarsReplies();

  const onResume = await alertOf(() => recordRows().first().click());
  assert.equal(onResume, damagedMessage);
  const onStart = await alertOf(() =>
    page.locator('.setup-pane').getByRole('button', { name: '开始训练' }).click(),
  );
  assert.equal(onStart, damagedMessage);

  await page.locator('main.dashboard').waitFor();
  assert.equal(await page.locator('.app-error-screen').count(), 0);
  assert.equal(await page.locator('main.training-screen').count(), 0);
  assert.deepEqual(await recordTexts(), before);
  await screenshot(page, 'damaged-bars-1440');
  assert.deepEqual(pageErrors, []);

  // What is stored is what was there: the same records after a reload, and the record still opens
  // once the replies are whole again.
  await page.unroute('**/api/market/bars?**');
  await page.reload();
  await page.locator('main.dashboard').waitFor({ timeout: deadline(20_000) });
  await recordRows()
    .first()
    .waitFor({ timeout: deadline(20_000) });
  assert.deepEqual(await recordTexts(), before);
  await recordRows().first().click();
  await page.locator('main.training-screen').waitFor({ timeout: deadline(60_000) });
});
