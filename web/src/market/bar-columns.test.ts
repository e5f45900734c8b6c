import { describe, expect, it } from 'vitest';
import type { Bar } from './market-types';
import { aggregateBars, barPeriods, type BarPeriod } from './bar-period';
import type { PeriodBar } from './period-bar';
import { barColumnsOf, createColumnResampler, type BarColumns } from './bar-columns';
import {
  computeKdj,
  computeMacd,
  createColumnKdj,
  createColumnMacd,
  createColumnMovingAverage,
  movingAverage,
  volumeMovingAverage,
} from './indicators';
import { candle, minuteDay, randomDailyBars, seededRandom } from '../testing/bar-factory';

/** The columns as bar records, in the fields `aggregateBars` gives and the columns keep. */
function rows(columns: BarColumns) {
  return Array.from({ length: columns.length }, (_, d) => ({
    date: columns.date(d),
    open: columns.open[d],
    high: columns.high[d],
    low: columns.low[d],
    close: columns.close[d],
    volume: columns.volume[d],
    sourceStartIndex: columns.sourceStart[d],
    sourceEndIndex: columns.sourceEnd[d],
  }));
}

function expected(bars: readonly PeriodBar[]) {
  return bars.map(({ date, open, high, low, close, volume, sourceStartIndex, sourceEndIndex }) => ({
    date,
    open,
    high,
    low,
    close,
    volume,
    sourceStartIndex,
    sourceEndIndex,
  }));
}

describe('column resampler', () => {
  it.each(barPeriods)(
    'equals aggregateBars at every step, by single bars, jumps, steps back and slices (%s)',
    (period) => {
      const daily = randomDailyBars(period.startsWith('minute') ? 60 : 400, 11);
      const random = seededRandom(period.length * 7 + 3);
      const resampler = createColumnResampler(period);
      let length = 0;
      while (length < daily.length) {
        const r = random();
        length =
          r < 0.1 ? Math.max(1, length - 1) : Math.min(daily.length, length + (r > 0.9 ? 7 : 1));
        const input = daily.slice(0, length);
        // Sometimes read in slices of three source bars, as idle-time work does.
        let update = resampler.update(input, r > 0.5 ? 3 : undefined);
        while (!update.done) update = resampler.update(input, 3);
        expect(rows(resampler.columns)).toEqual(expected(aggregateBars(input, period)));
      }
    },
  );

  it('tells which bars changed: none before the last when a week grows, all after a fresh start', () => {
    const resampler = createColumnResampler('week');
    // 2024-01-01 is a Monday.
    const days = ['2024-01-01', '2024-01-02', '2024-01-08', '2024-01-09'].map((date) =>
      candle(date),
    );
    expect(resampler.update(days.slice(0, 1)).changedFrom).toBe(0);
    expect(resampler.update(days.slice(0, 2)).changedFrom).toBe(0);
    expect(resampler.update(days.slice(0, 3)).changedFrom).toBe(1);
    expect(resampler.update(days.slice(0, 4)).changedFrom).toBe(1);
    expect(resampler.update([candle('2023-06-01'), ...days]).changedFrom).toBe(0);
  });

  it.each([
    [
      'a Sunday belongs to the Monday before it',
      ['2024-01-01', '2024-01-07', '2024-01-08', '2024-01-14', '2024-01-15'],
    ],
    [
      'the same across 1970',
      ['1969-12-28', '1969-12-29', '1970-01-01', '1970-01-04', '1970-01-05'],
    ],
    ['text that is no date is a bucket of its own', ['2024-01-01', 'x', 'x', '2024-01-02']],
  ])('weeks: %s', (_name, dates) => {
    const bars = dates.map((date) => candle(date));
    const resampler = createColumnResampler('week');
    resampler.update(bars);
    expect(rows(resampler.columns)).toEqual(expected(aggregateBars(bars, 'week')));
  });

  it('merges bars stamped with a time of day instead of synthesising, and starts afresh when they appear', () => {
    const minutes = minuteDay('2024-03-04', [10, 10.1, 10.2, 10.3, 10.4, 10.5, 10.6]);
    const resampler = createColumnResampler('minute5');
    resampler.update(minutes);
    expect(rows(resampler.columns)).toEqual(expected(aggregateBars(minutes, 'minute5')));
    const daily: Bar[] = [candle('2024-03-01')];
    resampler.update(daily);
    expect(resampler.columns.length).toBe(48);
    expect(resampler.update([...daily, ...minutes]).changedFrom).toBe(0);
    expect(rows(resampler.columns)).toEqual(
      expected(aggregateBars([...daily, ...minutes], 'minute5')),
    );
  });

  it.each<BarPeriod>(['minute5', 'minute30'])(
    'synthesises again once the stamped bars are gone from an input read only in part (%s)',
    (period) => {
      const daily = randomDailyBars(10, 4);
      const stamped = [...daily, ...minuteDay('2024-03-04', [10, 10.1])];
      const resampler = createColumnResampler(period);
      // Stopped after six days, before the stamped bars that made the input a merged one.
      resampler.update(stamped, 6);
      resampler.update(daily.slice(0, 8));
      expect(rows(resampler.columns)).toEqual(expected(aggregateBars(daily.slice(0, 8), period)));
    },
  );

  it.each<BarPeriod>(['minute5', 'minute30'])(
    'merges once stamped bars take the place of daily ones not read yet (%s)',
    (period) => {
      const daily = randomDailyBars(10, 4);
      const resampler = createColumnResampler(period);
      // Stopped after six days of a daily-only input, which is synthesised.
      resampler.update(daily, 6);
      const stamped = [...daily.slice(0, 8), ...minuteDay('2024-03-04', [10, 10.1])];
      resampler.update(stamped);
      expect(rows(resampler.columns)).toEqual(expected(aggregateBars(stamped, period)));
    },
  );

  it('keeps given display bars and their dates', () => {
    const bars = aggregateBars(randomDailyBars(30, 2), 'week');
    expect(rows(barColumnsOf(bars))).toEqual(expected(bars));
  });
});

describe('column indicator series', () => {
  const bars = aggregateBars(randomDailyBars(300, 5), 'week');
  const nullsAsNaN = (values: readonly (number | null)[]) =>
    values.map((v) => (v === null ? Number.NaN : v));
  /** The computed entries of a column series as a plain array (the arrays keep room past them). */
  const entries = (values: Float64Array, count: number) => Array.from(values.subarray(0, count));
  const fields = <T extends Record<string, Float64Array>>(series: T, count: number) =>
    Object.fromEntries(
      Object.entries(series).map(([name, values]) => [name, entries(values, count)]),
    );

  it('equal the full functions when extended by appended and regrown bars', () => {
    const resampler = createColumnResampler('week');
    const daily = randomDailyBars(300, 5);
    const average = createColumnMovingAverage(4.6);
    const volume = createColumnMovingAverage(10, 'volume');
    const macd = createColumnMacd(12, 26, 9);
    const kdj = createColumnKdj(9.5, 2.5, 3);
    for (
      let length = 1;
      length <= daily.length;
      length =
        length < 100 || length === daily.length ? length + 1 : Math.min(daily.length, length + 13)
    ) {
      const { changedFrom } = resampler.update(daily.slice(0, length));
      const { columns } = resampler;
      for (const series of [average, volume, macd, kdj])
        series.extend(columns, changedFrom, columns.length);
    }
    const full = aggregateBars(daily, 'week');
    expect(bars).toEqual(full);
    const n = full.length;
    expect(entries(average.values, n)).toEqual(nullsAsNaN(movingAverage(full, 5)));
    expect(entries(volume.values, n)).toEqual(nullsAsNaN(volumeMovingAverage(full, 10)));
    expect(fields({ ...macd.values }, n)).toEqual(computeMacd(full, 12, 26, 9));
    expect(fields({ ...kdj.values }, n)).toEqual(computeKdj(full, 9.5, 2.5, 3));
  });

  it('recompute from the start when told an earlier bar changed', () => {
    const columns = barColumnsOf(bars);
    const macd = createColumnMacd(12, 26, 9);
    macd.extend(columns, 0, columns.length);
    columns.close[3] += 1;
    macd.extend(columns, 3, columns.length);
    const changed = bars.map((bar, i) => (i === 3 ? { ...bar, close: bar.close + 1 } : bar));
    expect(fields({ ...macd.values }, changed.length)).toEqual(computeMacd(changed, 12, 26, 9));
  });
});

it('a period of every kind survives an empty input', () => {
  for (const period of barPeriods as BarPeriod[]) {
    const resampler = createColumnResampler(period);
    expect(resampler.update([])).toEqual({ changedFrom: 0, done: true });
    expect(resampler.columns.length).toBe(0);
  }
});
