// What one autoplay step costs the chart: resampling plus every indicator series, over a daily
// session's longest history, computed in full and extended by one appended bar.
import { bench, describe } from 'vitest';
import type { Bar } from '../../src/market/market-types';
import { aggregateBars, createResampler, type BarPeriod } from '../../src/market/bar-period';
import { createIndicatorSeries, type IndicatorSeriesSettings } from '../../src/market/indicators';
import { randomDailyBars } from '../../src/testing/bar-factory';

const HISTORY = 8_300;
const SPARE = 1_100;
// The charts' default lines (30, 120 and 250 hidden) with MACD and KDJ.
const settings: IndicatorSeriesSettings = {
  movingAverages: [5, 10, 20, 30, 60, 120, 250].map((period) => ({
    period,
    visible: ![30, 120, 250].includes(period),
  })),
  macd: { fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 },
  kdj: { period: 9, kSmoothing: 3, dSmoothing: 3 },
};
const source = randomDailyBars(HISTORY + SPARE, 1);
const history = source.slice(0, HISTORY);

function pipeline(period: BarPeriod) {
  const resampler = createResampler<Bar>(period);
  const series = createIndicatorSeries(settings);
  return (bars: readonly Bar[]) => series.update(resampler.update(bars));
}

for (const period of ['day', 'week', 'minute5'] as const) {
  describe(`${HISTORY} daily bars at ${period}`, () => {
    bench('full computation', () => {
      pipeline(period)(history);
    });

    // One state that grows by one bar per iteration, from 8,300 bars on; the input is a fresh
    // slice each time, as the screen hands the chart its revealed bars.
    let step = pipeline(period);
    let length = HISTORY;
    bench(
      'one appended bar',
      () => {
        if (length >= source.length) {
          step = pipeline(period);
          step(history);
          length = HISTORY;
        }
        length++;
        step(source.slice(0, length));
      },
      {
        setup: () => {
          step = pipeline(period);
          step(history);
          length = HISTORY;
        },
        iterations: 1_000,
        time: 0,
        warmupIterations: 20,
        warmupTime: 0,
      },
    );
  });
}

// Where a full minute computation spends its time: making the bars, and the series over them.
for (const period of ['minute5', 'minute15'] as const) {
  describe(`${HISTORY} daily bars at ${period}, full computation by part`, () => {
    bench('resampling only', () => {
      createResampler<Bar>(period).update(history);
    });

    const periodBars = aggregateBars(history, period);
    bench('indicator series only', () => {
      createIndicatorSeries(settings).update(periodBars);
    });
  });
}
