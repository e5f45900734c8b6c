// A limit-up training through the real root against a stand-in service serving a fixture market
// whose event day seals the board and opens it again: the pattern, the limit price and the board
// state from "未触板" through "封板" to "已开板", and the KDJ choice remembered for this kind only.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import {
  eventDay,
  fixtureName,
  fixtureToday,
  openedFrom,
  sealedFrom,
  startFixtureService,
} from './limit-up-training.fixtures.mjs';
import {
  metric,
  openStoredTraining,
  readDocument,
  seedTraining,
  signedInPage,
  startIntradayApp,
  waitForText,
} from './intraday-app.mjs';

let service;
let app;
let page;
let errors;
let seeded;

before(async () => {
  service = await startFixtureService();
  // The front end is built against, and the account made at, the fixture service.
  process.env.KOBREL_SERVICE_URL = service.url;
  app = await startIntradayApp();
  ({ page, errors } = await signedInPage(app));
  seeded = await seedTraining(page, app, { kind: 'limit-up', days: 5, now: fixtureToday });
  await openStoredTraining(page, app, 'limit-up');
});

after(async () => {
  await app?.stop();
  await service?.stop();
});

const revealedMinutes = () =>
  page.locator('.intraday-charts .price-line').evaluate((line) => line.points.length);

/** Presses Space until the minute with this index of the day is the current one. */
async function stepTo(minute) {
  for (let shown = await revealedMinutes(); shown <= minute; shown++) {
    await page.keyboard.press('Space');
    await page.waitForFunction(
      (n) => document.querySelector('.intraday-charts .price-line')?.points.length === n,
      shown + 1,
    );
  }
}

test('the training starts on the event day and names its pattern', async () => {
  assert.equal(seeded.tradingDates[0], eventDay);
  assert.equal(seeded.pattern, 'failed-board');
  await waitForText(page, '.intraday-title strong', '涨停板训练');
  await waitForText(page, '.intraday-title span', '第 1 / 5 个交易日 · 炸板');
  assert.equal(await metric(page, '训练形态').textContent(), '炸板');
  assert.equal(await metric(page, '涨停价格').textContent(), '11.00');
  assert.equal(await metric(page, '涨停价格').getAttribute('class'), 'up-text');
  assert.equal(await metric(page, '盘中状态').textContent(), '未触板');
  assert.equal(await metric(page, '做T盈亏百分比').count(), 0);
  assert.ok(!(await page.locator('body').textContent()).includes(fixtureName));
});

test('the board state follows the minutes: untouched, sealed, then open', async () => {
  await stepTo(sealedFrom - 1);
  await waitForText(page, '.intraday-metrics span:first-child b', '09:59');
  assert.equal(await metric(page, '盘中状态').textContent(), '未触板');
  await page.keyboard.press('Space');
  await waitForText(page, '.intraday-metrics span:first-child b', '10:00');
  assert.equal(await metric(page, '盘中状态').textContent(), '封板');
  assert.equal(await metric(page, '盘中状态').getAttribute('class'), 'up-text');
  // At the limit the price scale reaches exactly the day's limits.
  const levels = await page
    .locator('.securities-price-panel .price-level text:first-child')
    .allTextContents();
  assert.equal(levels[0], '9.00');
  assert.equal(levels[levels.length - 1], '11.00');
  await waitForText(page, '.intraday-quote strong', /^11\.00\+10\.00%\u3000\+1\.00$/);

  await stepTo(openedFrom);
  await waitForText(page, '.intraday-metrics span:first-child b', '10:15');
  assert.equal(await metric(page, '盘中状态').textContent(), '已开板');
  assert.equal(await metric(page, '盘中状态').getAttribute('class'), 'down-text');
  assert.equal(await metric(page, '涨停价格').textContent(), '11.00');
});

test('the KDJ choice made here is remembered for limit-up trainings only', async () => {
  assert.equal(await page.locator('.securities-kdj-panel').count(), 0);
  await page.getByRole('button', { name: '添加或关闭指标' }).click();
  await page.locator('.intraday-indicator-add > div button').click();
  await page.locator('.intraday-charts.with-kdj .securities-kdj-panel').waitFor();
  await page.getByRole('button', { name: '返回', exact: true }).click();
  await page.locator('.dashboard').waitFor();
  const stored = await readDocument(page, app);
  assert.equal(stored.trainingPreferences?.limitUpShowKdj, true);
  assert.equal(stored.trainingPreferences?.intradayShowKdj, undefined);
  assert.equal(stored.intradaySessions[0].currentBarIndex, openedFrom);

  // Opened again, the screen starts with the panel on.
  await openStoredTraining(page, app, 'limit-up');
  await page.locator('.intraday-charts.with-kdj .securities-kdj-panel').waitFor();
  assert.deepEqual(errors, []);
});
