import { describe, expect, it } from 'vitest';
import type { Bar } from './market-types';
import {
  aggregateBars,
  barPeriods,
  createResampler,
  hasIntradayTimestamps,
  mergeBarsByBucket,
  periodBucketKey,
  type BarPeriod,
} from './bar-period';
import type { PeriodBar } from './period-bar';
import { synthesizeIntradayBars, syntheticSlotTimes } from './synthetic-intraday';
import { randomDailyBars, randomMinuteBars, seededRandom } from '../testing/bar-factory';
import { candle } from '../testing/bar-factory';

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    for (const child of Object.values(value)) deepFreeze(child);
    Object.freeze(value);
  }
  return value;
}

describe('periodBucketKey', () => {
  it.each<[string, BarPeriod, string]>([
    // Minute buckets are named by their end: (e − L, e].
    ['2024-01-02 09:31', 'minute5', '2024-01-02 09:35'],
    ['2024-01-02 09:35', 'minute5', '2024-01-02 09:35'],
    ['2024-01-02 09:30', 'minute5', '2024-01-02 09:30'],
    ['2024-01-02 09:36', 'minute5', '2024-01-02 09:40'],
    ['2024-01-02T9:31:45', 'minute5', '2024-01-02 09:35'],
    ['2024-01-02 09:31:59', 'minute1', '2024-01-02 09:31'],
    ['2024-01-02 10:01', 'minute15', '2024-01-02 10:15'],
    ['2024-01-02 13:00', 'minute30', '2024-01-02 13:00'],
    ['2024-01-02 13:01', 'minute30', '2024-01-02 13:30'],
    ['2024-01-02 09:30', 'minute60', '2024-01-02 10:00'],
    ['2024-01-02 11:30', 'minute60', '2024-01-02 12:00'],
    ['2024-01-02 13:01', 'minute60', '2024-01-02 14:00'],
    ['2024-01-02', 'minute5', '2024-01-02'],
    ['2024-01-02 9h31', 'minute5', '2024-01-02 9h31'],
    ['2024-01-02 09:31', 'day', '2024-01-02'],
    ['2024-01-02', 'day', '2024-01-02'],
    // Weeks begin on Monday, in UTC.
    ['2024-01-01', 'week', '2024-01-01'],
    ['2024-01-05', 'week', '2024-01-01'],
    ['2024-01-07', 'week', '2024-01-01'],
    ['2024-01-08', 'week', '2024-01-08'],
    ['2025-01-01', 'week', '2024-12-30'],
    ['2024-03-10 14:00', 'week', '2024-03-04'],
    ['2024-03-15', 'month', '2024-3'],
    ['2024-12-01', 'month', '2024-12'],
    ['2024-03-31', 'quarter', '2024-Q1'],
    ['2024-04-01', 'quarter', '2024-Q2'],
    ['2024-12-31', 'quarter', '2024-Q4'],
    ['2024-06-30', 'year', '2024'],
  ])('%s at %s is %s', (date, period, key) => {
    expect(periodBucketKey(date, period)).toBe(key);
  });
});

describe('hasIntradayTimestamps', () => {
  it.each<[string[], boolean]>([
    [[], false],
    [['2024-01-02', '2024-01-03'], false],
    [['2024-01-02', '2024-01-03 9:31'], true],
    [['2024-01-03T09:31:00'], true],
    [['2024-01-03 0931'], false],
  ])('%j → %s', (dates, expected) => {
    expect(hasIntradayTimestamps(dates.map((date) => candle(date)))).toBe(expected);
  });
});

describe('mergeBarsByBucket', () => {
  it('folds a week into one bar dated by its last member', () => {
    const monday = candle('2024-01-01', {
      open: 10,
      high: 11,
      low: 9.5,
      close: 10.8,
      volume: 100,
      amount: 1000,
      code: 'A',
    });
    const friday = candle('2024-01-05', { open: 10.8, high: 12, low: 9, close: 11.5, volume: 50 });
    const [week] = mergeBarsByBucket([monday, friday], 'week');
    expect(week).toEqual({
      code: 'A',
      date: '2024-01-05',
      open: 10,
      high: 12,
      low: 9,
      close: 11.5,
      volume: 150,
      amount: 1000,
      sourceStartIndex: 0,
      sourceEndIndex: 1,
    });
  });

  it.each<[string, string[], BarPeriod, number[][]]>([
    [
      'a Friday and the next Monday',
      ['2024-01-05', '2024-01-08'],
      'week',
      [
        [0, 0],
        [1, 1],
      ],
    ],
    [
      'a Sunday with the Monday before it',
      ['2024-01-01', '2024-01-07', '2024-01-08'],
      'week',
      [
        [0, 1],
        [2, 2],
      ],
    ],
    [
      'March of two years',
      ['2024-03-01', '2024-03-29', '2025-03-03'],
      'month',
      [
        [0, 1],
        [2, 2],
      ],
    ],
    [
      'a 09:30 minute alone at 5 minutes',
      ['2024-01-02 09:30', '2024-01-02 09:31', '2024-01-02 09:35'],
      'minute5',
      [
        [0, 0],
        [1, 2],
      ],
    ],
    [
      'a 09:30 minute alone at 15 minutes',
      ['2024-01-02 09:30', '2024-01-02 09:31'],
      'minute15',
      [
        [0, 0],
        [1, 1],
      ],
    ],
    [
      'a 09:30 minute alone at 30 minutes',
      ['2024-01-02 09:30', '2024-01-02 10:00'],
      'minute30',
      [
        [0, 0],
        [1, 1],
      ],
    ],
    [
      'a 09:30 minute joining the hour',
      ['2024-01-02 09:30', '2024-01-02 09:31', '2024-01-02 10:00'],
      'minute60',
      [[0, 2]],
    ],
    [
      'a date without time only with its exact twin',
      ['2024-01-02', '2024-01-02', '2024-01-02 09:31', '2024-01-02 09:32'],
      'minute5',
      [
        [0, 1],
        [2, 3],
      ],
    ],
    [
      'every bar at day',
      ['2024-01-02', '2024-01-03', '2024-01-04'],
      'day',
      [
        [0, 0],
        [1, 1],
        [2, 2],
      ],
    ],
  ])('%s', (_, dates, period, ranges) => {
    const merged = mergeBarsByBucket(
      dates.map((date) => candle(date)),
      period,
    );
    expect(merged.map((b) => [b.sourceStartIndex, b.sourceEndIndex])).toEqual(ranges);
  });

  it('keeps a missing amount on a single member, and sums amounts with 0 for a missing one', () => {
    const merged = mergeBarsByBucket(
      [candle('2024-01-02'), candle('2024-01-08'), candle('2024-01-09', { amount: 7 })],
      'week',
    );
    expect('amount' in merged[0]).toBe(false);
    expect(merged[1].amount).toBe(7);
    const both = mergeBarsByBucket([candle('2024-01-08'), candle('2024-01-09')], 'week');
    expect(both[0].amount).toBe(0);
  });

  it('carries source ranges through a second merge', () => {
    const days = ['2024-01-29', '2024-01-30', '2024-02-01', '2024-02-05', '2024-02-06'].map(
      (date) => candle(date),
    );
    const weeks = mergeBarsByBucket(days, 'week');
    expect(weeks.map((w) => [w.sourceStartIndex, w.sourceEndIndex])).toEqual([
      [0, 2],
      [3, 4],
    ]);
    const months = mergeBarsByBucket(weeks, 'month');
    // The week of 29 January is dated 1 February, so it falls into February whole.
    expect(months.map((m) => [m.date, m.sourceStartIndex, m.sourceEndIndex])).toEqual([
      ['2024-02-06', 0, 4],
    ]);
  });

  it('does not change its input and keeps extra fields of the first member', () => {
    const input = deepFreeze([
      { ...candle('2024-01-01', { code: 'X' }), note: 'first' },
      { ...candle('2024-01-02', { code: 'Y' }), note: 'second' },
    ]);
    const copy = JSON.parse(JSON.stringify(input)) as unknown;
    const [merged] = mergeBarsByBucket(input, 'week');
    expect(input).toEqual(copy);
    expect(merged.note).toBe('first');
    expect(merged.code).toBe('X');
    expect(merged).not.toBe(input[0]);
  });

  it('never lets a parsed "__proto__" field replace the prototype of a copy', () => {
    const parsed = JSON.parse(
      '{"date":"2024-01-02","open":1,"high":1,"low":1,"close":1,"volume":1,"__proto__":{"polluted":true}}',
    ) as Bar;
    for (const copy of [
      ...mergeBarsByBucket([parsed], 'day'),
      ...synthesizeIntradayBars([parsed]),
    ]) {
      expect(Object.getPrototypeOf(copy)).toBe(Object.prototype);
      expect('polluted' in copy).toBe(false);
    }
  });
});

describe('aggregateBars', () => {
  const days = randomDailyBars(3, 7);

  it('gives nothing for nothing at every period', () => {
    for (const period of barPeriods) expect(aggregateBars([], period)).toEqual([]);
  });

  it.each<[BarPeriod, number, string[]]>([
    ['minute5', 48, syntheticSlotTimes.slice(0, 3)],
    ['minute1', 48, syntheticSlotTimes.slice(0, 3)],
    ['minute15', 16, ['09:45:00', '10:00:00', '10:15:00']],
    [
      'minute30',
      8,
      [
        '10:00:00',
        '10:30:00',
        '11:00:00',
        '11:30:00',
        '13:30:00',
        '14:00:00',
        '14:30:00',
        '15:00:00',
      ],
    ],
    ['minute60', 5, ['10:00:00', '11:00:00', '11:30:00', '14:00:00', '15:00:00']],
  ])('uses the synthetic path at %s: %i bars a day', (period, perDay, firstTimes) => {
    const bars = aggregateBars(days, period);
    expect(bars).toHaveLength(perDay * 3);
    expect(bars.slice(0, firstTimes.length).map((b) => b.date.slice(11))).toEqual(firstTimes);
    for (const [i, b] of bars.entries()) {
      const day = Math.floor(i / perDay);
      expect([b.sourceStartIndex, b.sourceEndIndex]).toEqual([day, day]);
    }
  });

  it('merges bars that carry a time of day instead of synthesising', () => {
    const minutes = randomMinuteBars(10, 3);
    expect(aggregateBars(minutes, 'minute5')).toEqual(mergeBarsByBucket(minutes, 'minute5'));
    expect(aggregateBars(minutes, 'minute5')).toHaveLength(3);
  });

  it('returns equal lists when called twice', () => {
    for (const period of barPeriods)
      expect(aggregateBars(days, period)).toEqual(aggregateBars(days, period));
  });
});

describe('createResampler', () => {
  function held(bars: readonly PeriodBar[]): string {
    return JSON.stringify(bars);
  }

  it.each(barPeriods)(
    'equals a full computation at every step over random series (%s)',
    (period) => {
      const random = seededRandom(period.length * 31 + 5);
      // Minute periods over daily bars make 48 bars a day; fewer days keep the quadratic check quick.
      const daily = randomDailyBars(period.startsWith('minute') ? 30 : 160, 11);
      const minutes = randomMinuteBars(600, 12);
      const resampler = createResampler(period);
      for (const source of [daily, minutes, daily]) {
        let length = 0;
        let previous: PeriodBar[] = [];
        let previousJson = '[]';
        while (length < source.length) {
          length = Math.min(source.length, length + 1 + Math.floor(random() * 4));
          // A fresh array each time, as a screen slicing its revealed bars produces.
          const input = source.slice(0, length);
          const result = resampler.update(input);
          expect(result).toEqual(aggregateBars(input, period));
          // Bars handed out earlier are never changed by later updates.
          expect(held(previous)).toBe(previousJson);
          previous = result.slice();
          previousJson = held(previous);
        }
      }
      // A quadratic check over thousands of synthetic bars: slow on a busy machine, never wrong.
    },
    30_000,
  );

  it('recomputes when the list changes before its end, or turns intraday', () => {
    const resampler = createResampler('minute15');
    const daily = randomDailyBars(5, 2);
    resampler.update(daily);
    const changed = [
      ...daily.slice(0, 4),
      { ...daily[4], close: daily[4].close + 0.01 },
      ...randomDailyBars(1, 4),
    ];
    expect(resampler.update(changed)).toEqual(aggregateBars(changed, 'minute15'));
    const mixed = [...changed, ...randomMinuteBars(3, 1)];
    expect(resampler.update(mixed)).toEqual(aggregateBars(mixed, 'minute15'));
    expect(resampler.update(daily.slice(0, 2))).toEqual(
      aggregateBars(daily.slice(0, 2), 'minute15'),
    );
  });
});
