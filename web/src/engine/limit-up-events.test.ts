import { describe, expect, it } from 'vitest';
import type { Bar } from '../market/market-types';
import { findLimitUpEvents } from './limit-up-events';
import type { LimitUpPattern } from './limit-up-types';
import { bar } from '../testing/bar-factory';
import { deepFreeze } from '../testing/deep-freeze';

// Main-board code: 10 % limits. Previous close 10.00 → limit 11.00, 11.00 → 12.10, 12.10 → 13.31.
const CODE = '600000';

const series: Bar[] = [
  bar('2024-01-02', 10),
  bar('2024-01-03', 11), // sealed after an unsealed day
  bar('2024-01-04', 12.1), // sealed again
  bar('2024-01-05', 12.5, { high: 13.31 }), // touched, fell back
  bar('2024-01-08', 13.75), // 12.50 → 13.75: sealed after a failed day
  bar('2024-01-09', 13.8, { high: 14 }), // no event
];

describe('findLimitUpEvents', () => {
  it('classifies sealed, consecutive and failed boards', () => {
    expect(findLimitUpEvents(series, CODE)).toEqual([
      { index: 1, date: '2024-01-03', pattern: 'first-board', limitPrice: 11, previousClose: 10 },
      {
        index: 2,
        date: '2024-01-04',
        pattern: 'consecutive-board',
        limitPrice: 12.1,
        previousClose: 11,
      },
      {
        index: 3,
        date: '2024-01-05',
        pattern: 'failed-board',
        limitPrice: 13.31,
        previousClose: 12.1,
      },
      {
        index: 4,
        date: '2024-01-08',
        pattern: 'first-board',
        limitPrice: 13.75,
        previousClose: 12.5,
      },
    ]);
  });

  it.each<[LimitUpPattern, string[]]>([
    ['consecutive-board', ['2024-01-04']],
    ['first-board', ['2024-01-03', '2024-01-08']],
    ['failed-board', ['2024-01-05']],
  ])('lists only %s while the seal flag follows every day', (pattern, dates) => {
    expect(findLimitUpEvents(series, CODE, pattern).map((e) => e.date)).toEqual(dates);
  });

  it('reads a day answered twice once: the board after it stays consecutive', () => {
    const repeated = [series[0], series[1], series[1], ...series.slice(2)];
    expect(findLimitUpEvents(repeated, CODE).map((e) => [e.date, e.pattern])).toEqual([
      ['2024-01-03', 'first-board'],
      ['2024-01-04', 'consecutive-board'],
      ['2024-01-05', 'failed-board'],
      ['2024-01-08', 'first-board'],
    ]);
  });

  it('sorts the bars first and counts indexes in the sorted order', () => {
    const shuffled = deepFreeze([series[3], series[0], series[5], series[1], series[4], series[2]]);
    expect(findLimitUpEvents(shuffled, CODE)).toEqual(findLimitUpEvents(series, CODE));
  });

  it('counts a close within the tolerance as sealed and a high outside it as not touched', () => {
    const bars = [
      bar('2024-01-02', 10),
      bar('2024-01-03', 10.99), // limit 11.00, tolerance 0.01
      bar('2024-01-04', 10.5),
      bar('2024-01-05', 11, { high: 11.54 }), // limit 11.55: 11.54 is within a cent
      bar('2024-01-08', 1.91),
      bar('2024-01-09', 2.09), // limit 2.10: 2.09 sits exactly a cent below
      bar('2024-01-10', 2.2, { high: 2.29 }), // limit 2.30: 2.29 touches
      bar('2024-01-11', 2.52, { high: 2.52 }), // limit 2.42
      bar('2024-01-12', 2.5, { high: 2.75 }), // limit 2.77: 2.75 is two cents short
    ];
    expect(findLimitUpEvents(bars, CODE).map((e) => [e.date, e.pattern])).toEqual([
      ['2024-01-03', 'first-board'],
      ['2024-01-05', 'failed-board'],
      ['2024-01-09', 'first-board'],
      ['2024-01-10', 'failed-board'],
      ['2024-01-11', 'first-board'],
    ]);
  });

  it('widens the tolerance to 0.05 % of high limits', () => {
    // previous close 30.00 → limit 33.00, tolerance 0.0165: 32.984 is sealed, 32.98 is not
    const sealed = [bar('2024-01-02', 30), bar('2024-01-03', 32.984)];
    const short = [bar('2024-01-02', 30), bar('2024-01-03', 32.98)];
    expect(findLimitUpEvents(sealed, CODE)).toHaveLength(1);
    expect(findLimitUpEvents(short, CODE)).toHaveLength(0);
  });

  it('applies the board of the code and the date', () => {
    const bars = [bar('2020-08-21', 10), bar('2020-08-24', 12), bar('2020-08-25', 13.2)];
    expect(findLimitUpEvents(bars, '300750').map((e) => e.limitPrice)).toEqual([12]);
  });

  it('judges no board on a day whose previous close is 0', () => {
    const bars = [
      bar('2024-01-02', 10),
      bar('2024-01-03', 0),
      bar('2024-01-04', 5), // a limit of 0 would call any close sealed
      bar('2024-01-05', 5.5), // limit 5.50 after 5.00: a first board, not a second
    ];
    expect(findLimitUpEvents(bars, CODE).map((e) => [e.date, e.pattern])).toEqual([
      ['2024-01-05', 'first-board'],
    ]);
  });

  it.each([
    ['one bar', [bar('2024-01-02', 10)]],
    ['no bars', []],
  ])('finds nothing in %s', (_label, bars) => {
    expect(findLimitUpEvents(bars, CODE)).toEqual([]);
  });
});
