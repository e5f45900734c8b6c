// The intraday screen's texts where a trainee can read them, at the window sizes that matter, with
// and without the KDJ panel: every text of a panel inside it, below its caption and clear of the
// others; the volume bars and the indicator lines below the caption too; the price levels' texts
// clear of the price and average lines and of the trade markers; the daily reference chart's top
// price inside its canvas. The training is made here, so the day does what the checks need: it
// opens at the previous close, holds there for three minutes (a buy lands on the third), then
// falls steadily, so MACD stays below zero with the top of its scale just above the zero line.

import assert from 'node:assert/strict';
import { mkdir, readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { topPriceInk } from '../chart/canvas-ink.mjs';
import { webRoot } from '../harness.mjs';
import {
  openStoredTraining,
  signedInPage,
  startIntradayApp,
  storeTraining,
} from './intraday-app.mjs';

const shots = join(webRoot, 'test-results');
let app;
let page;
let errors;

function minuteTimes() {
  const times = [];
  for (let m = 0; m <= 120; m += 1) times.push([9 + Math.floor((30 + m) / 60), (30 + m) % 60]);
  for (let m = 1; m <= 120; m += 1) times.push([13 + Math.floor(m / 60), m % 60]);
  return times.map(([h, m]) => `${String(h).padStart(2, '0')}:${String(m).padStart(2, '0')}`);
}

function weekdaysBefore(day, count) {
  const days = [];
  const date = new Date(`${day}T00:00:00Z`);
  while (days.length < count) {
    date.setUTCDate(date.getUTCDate() - 1);
    if (date.getUTCDay() % 6 !== 0) days.unshift(date.toISOString().slice(0, 10));
  }
  return days;
}

const round = (value) => Math.round(value * 1000) / 1000;

function training() {
  const days = ['2026-03-02', '2026-03-03', '2026-03-04'];
  const minuteBars = days.flatMap((day, d) =>
    minuteTimes().map((time, i) => {
      let close;
      if (d > 0) close = 10 + 0.05 * Math.sin(i / 10);
      else if (i < 3) close = 10;
      else close = i < 60 ? 10 - (i - 3) * 0.002 : 9.886 + 0.003 * Math.sin(i / 5);
      close = round(close);
      // One minute early in the day trades far more than any other: the tallest bar.
      const volume = i === 5 ? 9_000 : 1_000 + ((i * 37) % 900);
      return {
        date: `${day} ${time}`,
        open: close,
        high: round(close + 0.005),
        low: round(close - 0.005),
        close,
        volume,
      };
    }),
  );
  const reference = weekdaysBefore(days[0], 80).map((date, n, all) => {
    const close = n === all.length - 1 ? 10 : round(10 + 0.6 * Math.sin(n / 6));
    return {
      date,
      open: close,
      high: round(close + 0.12),
      low: round(close - 0.12),
      close,
      volume: 100_000 + n * 1_000,
    };
  });
  const now = '2026-03-01T00:00:00.000Z';
  return {
    id: 'labels-intraday-1',
    instrumentCode: '600000',
    config: {
      instrumentMode: 'specified',
      instrumentCode: '600000',
      dateMode: 'random',
      trainingDays: 3,
      initialCash: 1_000_000,
      initialPositionValue: 0,
      allowT0: false,
      commissionRate: 0.00025,
      minCommission: 5,
      stampDutyRate: 0.0005,
      hideDate: true,
      hideInstrument: true,
      positionMode: 'free',
    },
    minuteBars,
    dailyReferenceBars: reference,
    tradingDates: days,
    currentDayIndex: 0,
    currentBarIndex: 0,
    cash: 1_000_000,
    longQuantity: 0,
    longAveragePrice: 0,
    todayBoughtQuantity: 0,
    initialQuantity: 0,
    initialPositionPrice: 10,
    initialCashAfterPosition: 1_000_000,
    dayStartEquity: 1_000_000,
    trades: [],
    daySummaries: [],
    status: 'active',
    createdAt: now,
    updatedAt: now,
  };
}

before(async () => {
  await mkdir(shots, { recursive: true });
  app = await startIntradayApp();
  ({ page, errors } = await signedInPage(app));
  await storeTraining(page, app, training());
  await openStoredTraining(page, app, 'intraday');
  for (let i = 0; i < 2; i++) await page.keyboard.press('Space');
  await page.getByRole('button', { name: '买入 100 股', exact: true }).click();
  for (let i = 0; i < 38; i++) await page.keyboard.press('Space');
  await page.locator('.trade-marker').waitFor();
});

after(async () => {
  await app?.stop();
});

async function setKdj(on) {
  const shown = (await page.locator('.securities-kdj-panel').count()) > 0;
  if (shown === on) return;
  await page.getByRole('button', { name: '添加或关闭指标' }).click();
  await page.locator('.intraday-indicator-add > div button').click();
  await page.locator('.securities-kdj-panel').waitFor({ state: on ? 'attached' : 'detached' });
}

const settle = () =>
  page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );

const sizes = [
  [1024, 650],
  [1440, 860],
  [1920, 1080],
];

const faultsScript = await readFile(new URL('./panel-faults.js', import.meta.url), 'utf8');

/**
 * What `pick` finds wrong in each panel (see panel-faults.js for what is found), at every window
 * size, with and without KDJ, each fault with where it was found.
 */
async function faultsEverywhere(pick) {
  const faults = [];
  for (const [width, height] of sizes) {
    await page.setViewportSize({ width, height });
    for (const kdj of [false, true]) {
      await setKdj(kdj);
      await settle();
      const panels = await page.evaluate(`${faultsScript}\nintradayPanelFaults()`);
      assert.ok(
        panels.some((panel) => panel.markers === 1),
        'the buy is marked',
      );
      for (const panel of panels) {
        for (const fault of pick(panel))
          faults.push(`${width} × ${height}${kdj ? ' with KDJ' : ''}, ${panel.panel}: ${fault}`);
      }
    }
  }
  await setKdj(false);
  return faults;
}

test('the volume bars and the largest volume stay below the volume caption', async () => {
  const faults = await faultsEverywhere((panel) =>
    panel.panel === 'securities-volume-panel' ? [...panel.buried, ...panel.texts] : [],
  );
  assert.deepEqual(faults, []);
});

test('MACD’s scale texts stay below its caption and apart, and the indicator lines below their captions', async () => {
  const faults = await faultsEverywhere((panel) =>
    panel.panel === 'securities-macd-panel'
      ? [...panel.texts, ...panel.buried]
      : panel.panel === 'securities-kdj-panel'
        ? panel.buried
        : [],
  );
  assert.deepEqual(faults, []);
});

test('the price levels’ texts stay clear of the price and average lines and of the buy marker', async () => {
  assert.deepEqual(await faultsEverywhere((panel) => panel.covered), []);
});

test('every panel’s texts lie inside it, below its caption, none over another', async () => {
  assert.deepEqual(await faultsEverywhere((panel) => panel.texts), []);
});

for (const [width, height] of sizes) {
  test(`at ${width} × ${height} the daily reference chart's top price lies wholly inside its canvas`, async () => {
    await page.setViewportSize({ width, height });
    for (const kdj of [false, true]) {
      await setKdj(kdj);
      await settle();
      await page.screenshot({
        path: join(shots, `intraday-labels-${width}x${height}${kdj ? '-kdj' : ''}.png`),
      });
    }
    await setKdj(false);
    await page.getByRole('button', { name: '日K参考', exact: true }).click();
    try {
      await page.locator('.intraday-daily-reference-canvas .chart-shell').waitFor();
      await settle();
      await page.screenshot({ path: join(shots, `intraday-labels-${width}x${height}-daily.png`) });
      const top = await topPriceInk(page, '.intraday-daily-reference-canvas canvas.market-canvas');
      assert.ok(top !== null, 'the top price is drawn');
      assert.ok(
        top.top >= 1,
        `the daily chart's top price runs off its top edge: ink from ${top.top}`,
      );
    } finally {
      await page.getByRole('button', { name: '分时', exact: true }).click();
    }
    assert.deepEqual(errors, []);
  });
}
