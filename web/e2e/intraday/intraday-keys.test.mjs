// The intraday screen's keys and day button as a trainee meets them in Chromium: a held Space
// steps on every repeat, an order during autoplay starts the interval over, Space never presses the
// day button the mouse left focused, and a double click on that button counts once.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deadline } from '../harness.mjs';
import {
  metric,
  openStoredTraining,
  seedTraining,
  signedInPage,
  startIntradayApp,
  waitForText,
} from './intraday-app.mjs';

let app;
let page;
let errors;

before(async () => {
  app = await startIntradayApp();
  ({ page, errors } = await signedInPage(app));
  await seedTraining(page, app, { kind: 'intraday', days: 3 });
  await page.clock.install();
  await openStoredTraining(page, app, 'intraday');
  await page.clock.pauseAt(Date.now() + 60_000);
});

after(async () => {
  await app?.stop();
});

const time = () => metric(page, '当前时间');
const playButton = () => page.locator('.intraday-playback button[aria-label="自动播放"]');
const dayButton = () => page.locator('.intraday-finish-day, .intraday-next-day');
// The page's clock stands still (its animation frames with it): a short real wait lets a render
// that a key or a click caused land.
const settle = () => page.waitForTimeout(deadline(150));

test('a held Space steps on every repeat', async () => {
  await waitForText(page, '.intraday-metrics span:first-child b', '09:30');
  await page.keyboard.down('Space');
  await page.keyboard.down('Space');
  await page.keyboard.down('Space');
  await page.keyboard.up('Space');
  await waitForText(page, '.intraday-metrics span:first-child b', '09:33');
});

test('an order during autoplay starts the interval over', async () => {
  await page.getByRole('button', { name: '50x', exact: true }).click();
  await playButton().click();
  await page.clock.runFor(1_000);
  assert.equal(await time().textContent(), '09:33');
  await page.getByRole('button', { name: '买入 100 股', exact: true }).click();
  await waitForText(page, '.toast', '委托已按当前分时收盘价成交');
  await page.clock.runFor(1_199);
  await settle();
  assert.equal(await time().textContent(), '09:33');
  await page.clock.runFor(1);
  await waitForText(page, '.intraday-metrics span:first-child b', '09:34');
  await playButton().click();
});

test('Space never presses the day button the mouse left focused', async () => {
  await dayButton().click();
  await waitForText(page, '.toast', '今日训练已结束');
  assert.equal(await page.evaluate(() => document.activeElement?.textContent), '下一交易日');
  await page.keyboard.press('Space');
  await settle();
  assert.equal(await dayButton().textContent(), '下一交易日');
  await waitForText(page, '.intraday-title span', /第 1 \/ 3 天$/);
  await dayButton().click();
  await waitForText(page, '.intraday-title span', '第 2 / 3 个交易日');
});

test('a double click on the day button counts as one click', async () => {
  await dayButton().dblclick();
  await waitForText(page, '.toast', '今日训练已结束');
  await settle();
  assert.equal(await dayButton().textContent(), '下一交易日');
  await waitForText(page, '.intraday-title span', /第 2 \/ 3 天$/);
  assert.deepEqual(errors, []);
});
