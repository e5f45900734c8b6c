import { describe, expect, it } from 'vitest';
import type { Bar } from './market-types';
import { createResampler, type BarPeriod } from './bar-period';
import {
  computeKdj,
  computeMacd,
  createColumnMovingAverage,
  createIndicatorSeries,
  createKdjSeries,
  createMacdSeries,
  createMovingAverageSeries,
  ema,
  movingAverage,
  volumeMovingAverage,
  type IndicatorBar,
  type IndicatorSeriesSettings,
} from './indicators';
import { randomDailyBars, seededRandom } from '../testing/bar-factory';

function closes(values: number[]): IndicatorBar[] {
  return values.map((close) => ({ high: close + 1, low: close - 1, close, volume: close * 10 }));
}

/** KDJ by its definition, scanning every window: the reference for the deque version. */
function naiveKdj(
  bars: readonly IndicatorBar[],
  period: number,
  kSmoothing: number,
  dSmoothing: number,
) {
  const k: number[] = [];
  const d: number[] = [];
  const j: number[] = [];
  let prevK = 50;
  let prevD = 50;
  bars.forEach((bar, i) => {
    const window = bars.slice(Math.max(0, Math.floor(i - period + 1)), i + 1);
    const high = Math.max(...window.map((b) => b.high));
    const low = Math.min(...window.map((b) => b.low));
    const rsv = high === low ? 50 : ((bar.close - low) / (high - low)) * 100;
    prevK = (prevK * (kSmoothing - 1)) / kSmoothing + rsv / kSmoothing;
    prevD = (prevD * (dSmoothing - 1)) / dSmoothing + prevK / dSmoothing;
    k.push(prevK);
    d.push(prevD);
    j.push(3 * prevK - 2 * prevD);
  });
  return { k, d, j };
}

describe('ema', () => {
  it.each<[number[], number, number[]]>([
    [[], 12, []],
    [[4], 12, [4]],
    [[1, 2], 12.5, [1, 1 * (1 - 2 / 13.5) + 2 * (2 / 13.5)]],
    [[3, 9, 6], 1, [3, 9, 6]],
  ])('%j over %s', (values, period, expected) => {
    expect(ema(values, period)).toEqual(expected);
  });
});

describe('computeMacd', () => {
  const bars = randomDailyBars(80, 5);

  it('is zero on the first bar and doubles the histogram', () => {
    expect(computeMacd(bars.slice(0, 1))).toEqual({ dif: [0], dea: [0], histogram: [0] });
    const values = bars.map((b) => b.close);
    const dif = ema(values, 12).map((fast, i) => fast - ema(values, 26)[i]);
    const dea = ema(dif, 9);
    const macd = computeMacd(bars);
    expect(macd.dif).toEqual(dif);
    expect(macd.dea).toEqual(dea);
    expect(macd.histogram).toEqual(dif.map((value, i) => (value - dea[i]) * 2));
  });

  it.each([
    ['a slow period of 1 as 2', [12, 1, 9], [12, 2, 9]],
    ['fast and signal periods of 0 as 1', [0, 26, 0], [1, 26, 1]],
  ])('uses %s', (_, given, used) => {
    expect(computeMacd(bars, given[0], given[1], given[2])).toEqual(
      computeMacd(bars, used[0], used[1], used[2]),
    );
  });

  it('with signal period 1 has dea equal to dif and no histogram', () => {
    const macd = computeMacd(bars, 12, 26, 1);
    expect(macd.dea).toEqual(macd.dif);
    expect(macd.histogram.every((value) => value === 0)).toBe(true);
  });
});

describe('computeKdj', () => {
  it.each<[string, IndicatorBar[], number, number, number]>([
    ['a flat bar', [{ high: 5, low: 5, close: 5, volume: 1 }], 50, 50, 50],
    [
      'a bar closing at its high',
      [{ high: 6, low: 5, close: 6, volume: 1 }],
      200 / 3,
      500 / 9,
      800 / 9,
    ],
  ])('%s', (_, bars, k, d, j) => {
    const kdj = computeKdj(bars);
    expect(kdj.k[0]).toBeCloseTo(k, 10);
    expect(kdj.d[0]).toBeCloseTo(d, 10);
    expect(kdj.j[0]).toBeCloseTo(j, 10);
  });

  it('stays at 50 over identical bars', () => {
    const kdj = computeKdj(
      Array.from({ length: 30 }, () => ({ high: 3, low: 2, close: 2.5, volume: 1 })),
    );
    expect([...kdj.k, ...kdj.d, ...kdj.j].every((value) => value === 50)).toBe(true);
  });

  it('follows the raw value with smoothing 1', () => {
    const bars = randomDailyBars(40, 8);
    const kdj = computeKdj(bars, 9, 1, 1);
    const rsv = naiveKdj(bars, 9, 1, 1).k;
    expect(kdj.k).toEqual(rsv);
    expect(kdj.d).toEqual(kdj.k);
  });

  it.each([
    [9, 3, 3],
    [9.5, 3, 3],
    [1, 2.5, 3],
    [20, 2.5, 1.5],
    [5000, 3, 3],
  ])(
    'matches the windowed definition with period %s, smoothing %s and %s',
    (period, kSmoothing, dSmoothing) => {
      const bars = randomDailyBars(300, period * 7);
      expect(computeKdj(bars, period, kSmoothing, dSmoothing)).toEqual(
        naiveKdj(bars, period, kSmoothing, dSmoothing),
      );
    },
  );

  it('uses windows of ten bars at period 9.5', () => {
    // Bar 0 holds the only extreme; it leaves the window at bar 10, not at bar 9.
    const bars: IndicatorBar[] = [{ high: 100, low: 0, close: 50, volume: 1 }];
    for (let i = 1; i < 12; i++) bars.push({ high: 60, low: 40, close: 60, volume: 1 });
    const k1 = computeKdj(bars, 9.5, 1, 1).k;
    expect(k1[9]).toBe(60);
    expect(k1[10]).toBe(100);
  });
});

describe('movingAverage', () => {
  it.each<[number, number[], (number | null)[]]>([
    [5, [1, 2, 3, 4], [null, null, null, null]],
    [5, [1, 2, 3, 4, 5], [null, null, null, null, 3]],
    [4.6, [1, 2, 3, 4, 5, 6], [null, null, null, null, 3, 4]],
    [4.4, [1, 2, 3, 4, 5], [null, null, null, 2.5, 3.5]],
    [0, [7, 8], [7, 8]],
    [10, [1], [null]],
  ])('period %s over %j', (period, values, expected) => {
    expect(movingAverage(closes(values), period)).toEqual(expected);
  });

  it('averages the volume by the same rule', () => {
    expect(volumeMovingAverage(closes([1, 2, 3]), 2)).toEqual([null, 15, 25]);
  });

  it('gives empty series from every operation over no bars', () => {
    expect(movingAverage([], 5)).toEqual([]);
    expect(computeMacd([])).toEqual({ dif: [], dea: [], histogram: [] });
    expect(computeKdj([])).toEqual({ k: [], d: [], j: [] });
    expect(ema([], 3)).toEqual([]);
  });
});

describe('incremental series', () => {
  const settings: IndicatorSeriesSettings = {
    movingAverages: [
      { period: 5, visible: true },
      { period: 3.6, visible: true },
      { period: 60, visible: false },
      { period: 250, visible: true },
    ],
    macd: { fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 },
    kdj: { period: 9.5, kSmoothing: 2.5, dSmoothing: 3 },
  };

  function full(bars: readonly Bar[]) {
    return {
      movingAverages: settings.movingAverages.map((entry) =>
        entry.visible ? movingAverage(bars, entry.period) : null,
      ),
      volumeMa5: volumeMovingAverage(bars, 5),
      volumeMa10: volumeMovingAverage(bars, 10),
      macd: computeMacd(bars, 12, 26, 9),
      kdj: computeKdj(bars, 9.5, 2.5, 3),
    };
  }

  it.each<BarPeriod>(['day', 'week', 'month', 'minute15'])(
    'equal full computation at every step over random series (%s bars)',
    (period) => {
      const random = seededRandom(period.length + 17);
      const daily = randomDailyBars(period === 'minute15' ? 40 : 400, 21);
      const resampler = createResampler(period);
      const series = createIndicatorSeries(settings);
      let length = 0;
      while (length < daily.length) {
        // Mostly one bar a step, sometimes a jump, sometimes a step back.
        const r = random();
        length =
          r < 0.1 ? Math.max(1, length - 1) : Math.min(daily.length, length + (r > 0.9 ? 5 : 1));
        const periodBars = resampler.update(daily.slice(0, length));
        expect(series.update(periodBars)).toEqual(full(periodBars));
      }
    },
    30_000,
  );

  it('recomputes when earlier values change, and for an unrelated list', () => {
    const bars = randomDailyBars(60, 3);
    const macd = createMacdSeries();
    const kdj = createKdjSeries(9, 3, 3);
    const average = createMovingAverageSeries(5, 'volume');
    for (const list of [
      bars,
      bars.slice(0, 59).concat({ ...bars[59], close: bars[59].close + 1 }),
      bars.slice(0, 20),
      randomDailyBars(30, 4),
      [],
    ]) {
      expect(macd.update(list)).toEqual(computeMacd(list));
      expect(kdj.update(list)).toEqual(computeKdj(list));
      expect(average.update(list)).toEqual(volumeMovingAverage(list, 5));
    }
  });
});

describe('column series storage', () => {
  it('keeps a long series in a typed array sized ahead, which later bars fill without growing it', () => {
    // Plain arrays of hundreds of thousands of numbers cost the garbage collector a copy at every
    // growth, tens of milliseconds at a time; typed arrays live outside its heap.
    const n = 50_000;
    const columns = {
      high: new Float64Array(n),
      low: new Float64Array(n),
      close: Float64Array.from({ length: n }, (_, i) => 10 + (i % 7)),
      volume: new Float64Array(n),
    };
    const series = createColumnMovingAverage(5, 'close');
    series.extend(columns, 0, n - 100);
    series.reserve(n + 1024);
    const reserved = series.values;
    expect(reserved).toBeInstanceOf(Float64Array);
    for (let count = n - 99; count <= n; count += 1) series.extend(columns, count - 1, count);
    expect(series.values).toBe(reserved);
    expect(series.length).toBe(n);
    const last = [1, 2, 3, 4, 5].reduce((sum, back) => sum + (10 + ((n - back) % 7)), 0) / 5;
    expect(series.values[n - 1]).toBeCloseTo(last, 9);
  });
});
