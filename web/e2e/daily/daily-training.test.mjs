// The daily training screen through the real root and the stand-in service: a double-blind
// training started from the dashboard's start control, played by keys and buttons, with orders,
// a drawing and settings that outlive a reload, period switches, and autoplay to the end.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deadline, serviceUrl, startFrontEnd } from '../harness.mjs';
import {
  barLabel,
  finishedRecord,
  nextFrame,
  resumeFirstTraining,
  signedInPage,
  startDefaultTraining,
} from './daily-journey.mjs';

let frontEnd;

before(async () => {
  frontEnd = await startFrontEnd();
});

after(async () => {
  await frontEnd?.stop();
});

const toast = (page) => page.locator('.toast');
const tradeRows = (page) => page.locator('.trade-list > div:not(.trade-list-head)');

/** Waits until the header counts bar `n` of the training. */
async function atBar(page, n) {
  await page
    .locator('.blind-symbol span', { hasText: new RegExp(`^第 ${n} 根$`) })
    .waitFor({ timeout: deadline(10_000) });
}

async function currentBar(page) {
  return Number((await barLabel(page)).match(/\d+/)[0]);
}

/** The visible canvas pixel at a CSS position, as [r, g, b]. */
async function pixel(page, x, y) {
  return page.evaluate(
    ([px, py]) => {
      const canvas = document.querySelector('canvas.market-canvas');
      const ratio = canvas.width / canvas.clientWidth;
      const [r, g, b] = canvas
        .getContext('2d')
        .getImageData(Math.floor(px * ratio), Math.floor(py * ratio), 1, 1).data;
      return [r, g, b];
    },
    [x, y],
  );
}

const bluish = ([r, g, b]) => b > 180 && r < 120 && g < 160;

/** The training's stored record, once its start has been saved. */
async function storedTraining(page) {
  const until = Date.now() + deadline(10_000);
  for (;;) {
    const training = await page.evaluate(async () => {
      const request = (r) =>
        new Promise((resolve, reject) => {
          r.onsuccess = () => resolve(r.result);
          r.onerror = () => reject(r.error);
        });
      const db = await request(indexedDB.open('kobrel-state'));
      try {
        const [value] = await request(db.transaction('sessions').objectStore('sessions').getAll());
        return typeof value === 'string' ? JSON.parse(value) : (value ?? null);
      } finally {
        db.close();
      }
    });
    if (training) return training;
    assert.ok(Date.now() < until, 'the training is stored');
    await page.waitForTimeout(200);
  }
}

/** The daily bars the training was made from, as the service gave them to the page. */
async function trainingBars(page, training) {
  const token = await page.evaluate(() => localStorage.getItem('kobrel-token'));
  const query = new URLSearchParams([
    ['code', training.instrumentCode],
    ['period', 'day'],
    ['start', '1990-12-19'],
    ['end', new Date().toISOString().slice(0, 10)],
    ['adjust', 'forward'],
  ]);
  const reply = await fetch(`${serviceUrl()}/api/market/bars?${query}`, {
    headers: { Authorization: `Bearer ${token}` },
  });
  assert.equal(reply.status, 200);
  const { bars } = await reply.json();
  assert.equal(bars[0].date.slice(0, 10), training.historyStartDate, 'the bars the page was given');
  return bars;
}

test('a double-blind training: steps by key and button, T+1, take-profit, a drawing, settings kept after a reload', async () => {
  const { page, errors } = await signedInPage(frontEnd);
  await startDefaultTraining(page);
  assert.equal(await page.locator('.blind-symbol strong').textContent(), '双盲训练');
  assert.deepEqual(await page.locator('.quote-symbol').allInnerTexts(), ['——\n——']);
  await atBar(page, 1);

  await page.keyboard.press('Space');
  await atBar(page, 2);
  const step = page.locator('.next-button');
  await step.click();
  await atBar(page, 3);
  // The button keeps the focus after the click: Space then steps once, not twice.
  assert.equal(await page.evaluate(() => document.activeElement?.className), 'next-button');
  await page.keyboard.press('Space');
  await atBar(page, 4);
  await nextFrame(page);
  assert.equal(await barLabel(page), '第 4 根');

  await page.getByRole('button', { name: '买入 100 股' }).click();
  await toast(page).filter({ hasText: '委托已成交' }).waitFor();
  assert.equal(await tradeRows(page).count(), 1);
  await page.getByRole('button', { name: '卖出', exact: true }).click();
  await page.getByRole('button', { name: '卖出 100 股' }).click();
  await toast(page).filter({ hasText: '可卖数量不足（受 T+1 限制）' }).waitFor();
  await page.keyboard.press('Space');
  await atBar(page, 5);
  await page.getByRole('button', { name: '卖出 100 股' }).click();
  await toast(page).filter({ hasText: '委托已成交' }).waitFor();
  assert.deepEqual(await tradeRows(page).locator('span:nth-child(2)').allTextContents(), [
    '卖出',
    '买入',
  ]);

  // A take-profit a hair above the fill: the next higher close sells by itself. Bought where the
  // history (which the trainee does not see) has a higher close next, so that there is one to come.
  const training = await storedTraining(page);
  const bars = await trainingBars(page, training);
  const index = (bar) => training.startIndex + bar - 1;
  let at = await currentBar(page);
  while (!(bars[index(at) + 1].close > bars[index(at)].close * 1.001)) {
    assert.ok(index(at) + 1 < training.endIndex, 'the training has a higher close to come');
    await page.keyboard.press('Space');
    at += 1;
    await atBar(page, at);
  }
  await page.keyboard.press('b');
  await page.locator('.stop-row label', { hasText: '止盈%' }).locator('input').fill('0.01');
  await page.getByRole('button', { name: '买入 100 股' }).click();
  await toast(page).filter({ hasText: '委托已成交' }).waitFor();
  assert.equal(await tradeRows(page).count(), 3);
  await page.keyboard.press('Space');
  await atBar(page, at + 1);
  await tradeRows(page).nth(3).waitFor();
  assert.deepEqual(
    await tradeRows(page).locator('span:nth-child(2)').first().textContent(),
    '卖出',
  );
  assert.equal(
    await page.locator('.position-grid span', { hasText: '现持有数' }).locator('b').textContent(),
    '0',
  );

  // A trend line in blue, then undone.
  await page.getByTitle('趋势线').click();
  await page.locator('.color-control input').fill('#3366ff', { force: true });
  const canvas = page.locator('canvas.market-canvas');
  const box = await canvas.boundingBox();
  await page.mouse.move(box.x + 200, box.y + 120);
  await page.mouse.down();
  await page.mouse.move(box.x + 500, box.y + 240, { steps: 8 });
  await page.mouse.up();
  await nextFrame(page);
  assert.ok(bluish(await pixel(page, 350, 180)), 'the line is drawn');
  await page.getByTitle('撤销').click();
  await nextFrame(page);
  assert.ok(!bluish(await pixel(page, 350, 180)), 'the line is gone');
  await page.keyboard.press('v');

  // Indicator periods, KDJ and a moving-average period, saved without a button.
  await page.getByTitle('MACD / KDJ 参数').click();
  await page.getByLabel('快线').fill('10');
  await page.getByLabel('周期', { exact: true }).fill('14');
  await page.getByRole('button', { name: 'KDJ', exact: true }).click();
  await page.getByTitle('均线设置').click();
  await page.getByLabel('第1条均线周期').fill('7');
  await page.getByLabel('第1条均线周期').press('Tab');
  await page.mouse.click(box.x + 300, box.y + 300);
  const legends = async () => ({
    indicators: await page.locator('.indicator-legend b').allTextContents(),
    firstAverage: (await page.locator('.ma-legend span').first().textContent()).split(':')[0],
  });
  const expected = { indicators: ['MACD(10,26,9)', 'KDJ(14,3,3)'], firstAverage: 'MA7' };
  assert.deepEqual(await legends(), expected);
  const bar = await currentBar(page);

  await page.reload();
  await resumeFirstTraining(page);
  await atBar(page, bar);
  assert.deepEqual(await legends(), expected);
  assert.equal(await tradeRows(page).count(), 4);
  assert.deepEqual(errors, []);
  await page.close();
});

test('period switches keep the chart and the previous period on screen while a minute period is prepared', async (t) => {
  const { page, errors } = await signedInPage(frontEnd);
  await page.addInitScript(() => {
    window.longTasks = [];
    new PerformanceObserver((list) =>
      window.longTasks.push(...list.getEntries().map((entry) => Math.round(entry.duration))),
    ).observe({ type: 'longtask' });
  });
  await page.reload();
  await startDefaultTraining(page);
  const shell = page.locator('.chart-shell');
  const canvas = await page.locator('canvas.market-canvas').elementHandle();
  await page.evaluate(() => window.longTasks.splice(0));
  const switchTo = async (label, period) => {
    await page.getByRole('button', { name: label, exact: true }).click();
    await page
      .locator(`.chart-shell[data-period="${period}"]:not([data-pending-period])`)
      .waitFor({ timeout: deadline(60_000) });
    await page.locator('.period-tabs button.busy').waitFor({ state: 'detached' });
    return page.evaluate(() => window.longTasks.splice(0));
  };
  const bars = Number(await shell.getAttribute('data-bar-count'));
  // What the tab and the chart show at every change, so a preparation quicker than a round trip
  // to the browser is still seen.
  await page.evaluate(() => {
    const tab = [...document.querySelectorAll('.period-tabs button')].find(
      (button) => button.textContent.trim() === '5分',
    );
    const chart = document.querySelector('.chart-shell');
    window.periodStates = [];
    const note = () =>
      window.periodStates.push(`${tab.getAttribute('class')} / ${chart.dataset.period}`);
    new MutationObserver(note).observe(document.body, {
      attributes: true,
      subtree: true,
      attributeFilter: ['class', 'data-period'],
    });
  });
  const tasks = { minute5: await switchTo('5分', 'minute5') };
  // The first minute period over hundreds of days is prepared in idle time: the tab says so and
  // the daily bars stay on screen meanwhile.
  assert.ok(
    (await page.evaluate(() => window.periodStates)).includes('active busy / day'),
    'the busy tab over the daily bars',
  );
  assert.equal(Number(await shell.getAttribute('data-bar-count')), bars * 48);
  tasks.week = await switchTo('周线', 'week');
  tasks.minute5Again = await switchTo('5分', 'minute5');
  tasks.day = await switchTo('日线', 'day');
  assert.equal(Number(await shell.getAttribute('data-bar-count')), bars);
  assert.ok(await canvas.evaluate((element) => element.isConnected), 'the same canvas throughout');
  // Times are not asserted here: the bench prints them. The journey reports what it saw.
  t.diagnostic(
    `long tasks (ms) during the switches over ${bars} daily bars: ${JSON.stringify(tasks)}`,
  );
  assert.deepEqual(errors, []);
  await page.close();
});

test('autoplay runs to the end: the completion dialog, review, and the record finished on the dashboard', async () => {
  const { page, errors } = await signedInPage(frontEnd, { clock: true });
  await startDefaultTraining(page);
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  const speed = page.locator('.playback-controls button').nth(2);
  await speed.click();
  assert.equal(await speed.textContent(), '快');
  await page.locator('.playback-controls button').nth(1).click();
  const dialog = page.getByRole('dialog');
  for (let i = 0; i < 400 && !(await dialog.isVisible()); i += 1) {
    const before = await barLabel(page);
    await page.clock.runFor(300);
    await page.waitForFunction(
      (text) =>
        document.querySelector('.blind-symbol span')?.textContent !== text ||
        document.querySelector('[role="dialog"]') !== null,
      before,
    );
  }
  await dialog.waitFor();
  assert.match(await dialog.textContent(), /训练完成.* · \d{4}-\d{2}-\d{2} 至 \d{4}-\d{2}-\d{2}/);
  await page.clock.runFor(3000);
  assert.equal(await page.locator('.next-button').textContent(), ' 回看模式 ');
  assert.equal(await page.locator('.next-button').isDisabled(), true);
  await dialog.getByRole('button', { name: '返回' }).click();
  assert.equal(await page.locator('.blind-symbol strong').textContent(), '训练回看');
  assert.equal(await page.locator('.blind-symbol span').textContent(), 'K线图左下角显示日期');
  assert.notEqual(await page.locator('.quote-symbol b').textContent(), '——');
  await page.locator('.back-button').click();
  await finishedRecord(page).waitFor({ timeout: deadline(10_000) });
  assert.deepEqual(errors, []);
  await page.close();
});

test('keys and number fields as a trainee uses them: held Space, a focused toggle, fields cleared and typed again', async () => {
  const { page, errors } = await signedInPage(frontEnd);
  await startDefaultTraining(page);
  await atBar(page, 1);

  // A held Space steps on every press the keyboard repeats.
  await page.keyboard.down('Space');
  await page.keyboard.down('Space');
  await page.keyboard.down('Space');
  await page.keyboard.up('Space');
  await atBar(page, 4);

  // The mouse leaves the focus on a toggle: Space then steps and does not press it again.
  // (The indicator settings are the machine's: an earlier journey may have left KDJ on.)
  const kdj = page.getByRole('button', { name: 'KDJ', exact: true });
  const before = await kdj.getAttribute('class');
  await kdj.click();
  const toggled = await kdj.getAttribute('class');
  assert.notEqual(toggled, before);
  await page.keyboard.press('Space');
  await atBar(page, 5);
  assert.equal(await kdj.getAttribute('class'), toggled);

  /** Deletes the field's text key by key, then types `text` key by key. */
  const retype = async (field, text) => {
    await field.click();
    await field.press('End');
    for (let left = (await field.inputValue()).length; left > 0; left -= 1)
      await field.press('Backspace');
    assert.equal(await field.inputValue(), '', 'the bound came back into the cleared field');
    await field.pressSequentially(text);
  };
  await page.getByTitle('均线设置').click();
  const period = page.getByLabel('第1条均线周期');
  await retype(period, '20');
  assert.equal(await period.inputValue(), '20');
  await period.press('Enter');
  assert.equal((await page.locator('.ma-legend span').first().textContent()).split(':')[0], 'MA20');

  await page.getByTitle('MACD / KDJ 参数').click();
  await retype(page.getByLabel('快线'), '9');
  await retype(page.getByLabel('慢线'), '40');
  await page.getByLabel('慢线').press('Tab');
  assert.equal(await page.locator('.indicator-legend b').first().textContent(), 'MACD(9,40,9)');
  await page.getByTitle('MACD / KDJ 参数').click();

  // A negative take-profit stays negative: it sets no trigger.
  const takeProfit = page.locator('.stop-row label', { hasText: '止盈%' }).locator('input');
  await retype(takeProfit, '-1');
  assert.equal(await takeProfit.inputValue(), '-1');
  await takeProfit.press('Tab');
  assert.equal(await takeProfit.inputValue(), '-1');
  assert.deepEqual(errors, []);
  await page.close();
});

test('an order during autoplay starts the interval over', async () => {
  const { page, errors } = await signedInPage(frontEnd, { clock: true });
  await startDefaultTraining(page);
  await page.clock.pauseAt((await page.evaluate(() => Date.now())) + 1000);
  await atBar(page, 1);
  await page.locator('.playback-controls button').nth(1).click();
  await page.clock.runFor(500);
  await page.getByRole('button', { name: '买入 100 股' }).click();
  await toast(page).filter({ hasText: '委托已成交' }).waitFor();
  await page.clock.runFor(699);
  // The page's clock stands still, its animation frames too: a real wait lets a step land.
  await page.waitForTimeout(deadline(150));
  assert.equal(await barLabel(page), '第 1 根');
  await page.clock.runFor(1);
  await atBar(page, 2);
  await page.locator('.playback-controls button').nth(1).click();
  assert.deepEqual(errors, []);
  await page.close();
});
