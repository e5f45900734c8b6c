// A five-day intraday training through the real root against the stand-in service's synthetic
// market: minutes stepped by hand and at 50x on a fake clock, a purchase that T+1 will not let go
// the same day, the day's end, the sale on the next day, the daily tab's step, the last day and the
// review on the dashboard.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  dashboardRecord,
  metric,
  openStoredTraining,
  readDocument,
  seedTraining,
  signedInPage,
  startIntradayApp,
  waitForText,
} from './intraday-app.mjs';

let app;
let page;
let errors;
let seeded;

before(async () => {
  app = await startIntradayApp();
  ({ page, errors } = await signedInPage(app));
  seeded = await seedTraining(page, app, { kind: 'intraday', days: 5 });
  await page.clock.install();
  await openStoredTraining(page, app, 'intraday');
  // From here on time moves only when a test says so.
  await page.clock.pauseAt(Date.now() + 60_000);
});

after(async () => {
  await app?.stop();
});

const stepButton = () => page.locator('.intraday-playback button').first();
const playButton = () => page.locator('.intraday-playback button[aria-label="自动播放"]');
const toast = (text) => waitForText(page, '.toast', text);
const clickButton = (name) => page.getByRole('button', { name, exact: true }).click();

test('the training opens blind on its first minute', async () => {
  assert.equal(seeded.tradingDates.length, 5);
  for (const minutes of seeded.minutesPerDay) assert.ok(minutes >= 235, `${minutes} minutes`);
  await waitForText(page, '.intraday-title strong', '分时做T训练');
  await waitForText(page, '.intraday-title span', '第 1 / 5 个交易日');
  await waitForText(page, '.intraday-progress em', '今日进度 0%');
  await waitForText(page, '.intraday-quote b', '——');
  assert.equal(await metric(page, '当前时间').textContent(), '09:30');
  assert.equal(await page.locator('.intraday-tabs button.active').textContent(), '分时');
  const body = await page.locator('body').textContent();
  assert.ok(!body.includes(seeded.name) && !body.includes(seeded.code), 'name or code shown');
  assert.ok(!/\d{4}-\d{2}-\d{2}/.test(body), 'a date shown');
});

test('minutes step by hand and at 50x', async () => {
  await stepButton().click();
  await stepButton().click();
  await page.keyboard.press('Space');
  await waitForText(page, '.intraday-metrics span:first-child b', '09:33');

  await clickButton('50x');
  await playButton().click();
  assert.equal(await playButton().getAttribute('aria-pressed'), 'true');
  await page.clock.runFor(1_199);
  assert.equal(await metric(page, '当前时间').textContent(), '09:33');
  await page.clock.runFor(1);
  await waitForText(page, '.intraday-metrics span:first-child b', '09:34');
  await page.clock.runFor(1_200 * 3);
  await waitForText(page, '.intraday-metrics span:first-child b', '09:37');
  await playButton().click();
  await page.clock.runFor(6_000);
  assert.equal(await metric(page, '当前时间').textContent(), '09:37');
});

test('a purchase fills at the minute close and T+1 refuses its sale today', async () => {
  await clickButton('买入 100 股');
  await toast('委托已按当前分时收盘价成交');
  assert.equal(await metric(page, '今日买入').textContent(), '100');
  assert.equal(await metric(page, '可卖数量').textContent(), '0');
  await waitForText(page, '.intraday-day-summary div span', '09:37');
  await page.keyboard.press('s');
  await clickButton('卖出 100 股');
  await toast('可卖数量不足（受T+1限制）');
  assert.equal(await metric(page, '现持有数').textContent(), '100');
});

test('ending the day reveals the stock, and the next day sells what was bought', async () => {
  await clickButton('结束今日');
  await toast('今日训练已结束');
  await waitForText(page, '.intraday-quote b', seeded.name);
  await waitForText(page, '.intraday-quote span', seeded.code);
  await waitForText(page, '.intraday-title span', `${seeded.tradingDates[0]} · 第 1 / 5 天`);
  assert.equal(await stepButton().isDisabled(), true);

  await clickButton('下一交易日');
  await toast('已进入下一交易日，昨日买入数量现已可卖');
  await waitForText(page, '.intraday-title span', '第 2 / 5 个交易日');
  assert.equal(await metric(page, '可卖数量').textContent(), '100');
  assert.equal(await metric(page, '当前时间').textContent(), '09:30');
  await clickButton('卖出 100 股');
  await toast('委托已按当前分时收盘价成交');
  assert.equal(await metric(page, '现持有数').textContent(), '0');
  await waitForText(page, '.intraday-day-summary b', '卖出 100');
});

test('the daily tab steps whole days with its message, and the last one completes the training', async () => {
  await clickButton('日K参考');
  await waitForText(page, '.intraday-playback button', /下一根K线\s*Space/);
  assert.equal(await playButton().count(), 0);
  assert.equal(await page.locator('.intraday-speed-options').count(), 0);
  await page.locator('.intraday-daily-reference-canvas .chart-shell').waitFor();
  await stepButton().click();
  await toast('已推进一根日K，进入下一交易日');
  await waitForText(page, '.intraday-title span', '第 3 / 5 个交易日');
  await page.keyboard.press('Space');
  await waitForText(page, '.intraday-title span', '第 4 / 5 个交易日');
  await page.keyboard.press('Space');
  await waitForText(page, '.intraday-title span', '第 5 / 5 个交易日');
  await stepButton().click();
  await toast('已推进最后一根日K，全部训练日已完成');
  await waitForText(page, '.intraday-next-day', '查看总复盘');
  await waitForText(page, '.intraday-title span', `${seeded.tradingDates[4]} · 第 5 / 5 天`);
});

test('the review opens the dashboard with the finished training stored', async () => {
  await clickButton('查看总复盘');
  const record = await dashboardRecord(page);
  await record.waitFor();
  assert.match(await record.textContent(), /completed|已结束/);
  await page.clock.runFor(2_000);
  const stored = await readDocument(page, app);
  const session = stored.intradaySessions.find((entry) => entry.id === seeded.id);
  assert.equal(session.status, 'completed');
  assert.equal(session.daySummaries, 5);
  assert.deepEqual(
    session.trades.map((trade) => `${trade.action} ${trade.quantity} ${trade.date.slice(0, 10)}`),
    [`BUY 100 ${seeded.tradingDates[0]}`, `SELL 100 ${seeded.tradingDates[1]}`],
  );
  assert.deepEqual(errors, []);
});
