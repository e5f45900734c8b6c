import { describe, expect, it } from 'vitest';
import { bar, minuteDay } from '../../testing/bar-factory';
import {
  averagePrices,
  dayBarsOf,
  dayTradesOf,
  previousCloseOf,
  referenceBarsOf,
  revealedCountOf,
} from './intraday-day-view';
import type { Trade } from '../../engine/daily-types';

const minutes = [
  ...minuteDay('2024-03-04', [10, 10.1, 10.2]),
  ...minuteDay('2024-03-05', [11, 11.1]),
];

describe('the current day', () => {
  it('takes the day by its first ten characters and finds where it starts', () => {
    const day = dayBarsOf(minutes, '2024-03-05');
    expect(day.firstIndex).toBe(3);
    expect(day.bars.map((b) => b.close)).toEqual([11, 11.1]);
    expect(dayBarsOf(minutes, '2024-03-06')).toEqual({ bars: [], firstIndex: -1 });
  });

  it.each([
    [3, 1],
    [4, 2],
    // An index before the day (a stale position) still shows the day's first minute.
    [0, 1],
  ])('with the current bar at %i, %i of the day is revealed', (current, count) => {
    expect(revealedCountOf(dayBarsOf(minutes, '2024-03-05'), current)).toBe(count);
  });

  it('keeps the day itself out of the daily reference', () => {
    const daily = [bar('2024-03-01', 9), bar('2024-03-04', 10), bar('2024-03-05 00:00', 11)];
    expect(referenceBarsOf(daily, '2024-03-05').map((b) => b.date)).toEqual([
      '2024-03-01',
      '2024-03-04',
    ]);
  });

  it.each([
    ['the last reference close', [bar('2024-03-01', 9.5), bar('2024-03-04', 9.8)], 9.8],
    ['the first minute open without a reference', [], 10.05],
  ])('the previous close is %s', (_, reference, expected) => {
    const revealed = [bar('2024-03-05 09:30', 10.2, { open: 10.05 })];
    expect(previousCloseOf(reference, revealed)).toBe(expected);
  });

  it('is 0 with neither a reference nor a minute', () => {
    expect(previousCloseOf([], [])).toBe(0);
  });

  it('picks the day trades by their date', () => {
    const trade = (date: string) => ({ date }) as Trade;
    expect(
      dayTradesOf([trade('2024-03-04 09:31'), trade('2024-03-05 09:30')], '2024-03-05'),
    ).toEqual([trade('2024-03-05 09:30')]);
    // A stored trade whose date was lost is nobody's trade, not a crash.
    expect(dayTradesOf([{} as Trade], '2024-03-05')).toEqual([]);
  });
});

describe('averagePrices', () => {
  it('weighs every close by its volume, cumulatively', () => {
    const bars = [
      bar('d 09:30', 10, { volume: 100 }),
      bar('d 09:31', 11, { volume: 300 }),
      bar('d 09:32', 12, { volume: 100 }),
    ];
    const averages = averagePrices(bars);
    expect(averages[0]).toBe(10);
    expect(averages[1]).toBeCloseTo(10.75, 12);
    expect(averages[2]).toBeCloseTo(11, 12);
  });

  it('uses the close where nothing has traded yet, then weighs from the first volume on', () => {
    const bars = [
      bar('d 09:30', 10, { volume: 0 }),
      bar('d 09:31', 10.5, { volume: 0 }),
      bar('d 09:32', 11, { volume: 200 }),
    ];
    expect(averagePrices(bars)).toEqual([10, 10.5, 11]);
  });
});
