import { describe, expect, it } from 'vitest';
import {
  clampDate,
  dateFromParts,
  daysInMonth,
  formatChineseDate,
  monthKey,
  pad2,
  parseDateParts,
  shownDate,
} from './calendar-dates';

describe('calendar date helpers', () => {
  it.each([
    [3, '03'],
    [12, '12'],
    [0, '00'],
  ])('pad2(%i) is %j', (n, text) => expect(pad2(n)).toBe(text));

  it.each([
    [2023, 2, 28],
    [2024, 2, 29],
    [1900, 2, 28],
    [2000, 2, 29],
    [2024, 4, 30],
    [2024, 12, 31],
  ])('daysInMonth(%i, %i) is %i', (year, month, days) =>
    expect(daysInMonth(year, month)).toBe(days),
  );

  it.each([
    ['2024-01-01', '2024-02-01', '2024-03-01', '2024-02-01'],
    ['2024-04-01', '2024-02-01', '2024-03-01', '2024-03-01'],
    ['2024-02-15', '2024-02-01', '2024-03-01', '2024-02-15'],
    ['2024-02-01', '2024-02-01', '2024-03-01', '2024-02-01'],
  ])('clampDate(%j) into %j–%j is %j', (date, min, max, clamped) =>
    expect(clampDate(date, min, max)).toBe(clamped),
  );

  it('writes month keys that sort like the months', () => {
    expect(monthKey(2024, 3)).toBe('2024-03');
    expect(monthKey(2024, 9) < monthKey(2024, 10)).toBe(true);
  });

  it.each([
    ['2024-03-05', { year: 2024, month: 3, day: 5 }],
    ['', { year: 2010, month: 1, day: 1 }],
    ['x-y-z', { year: 2010, month: 1, day: 1 }],
    ['2024-07', { year: 2024, month: 7, day: 1 }],
  ])('parseDateParts(%j)', (date, parts) => expect(parseDateParts(date)).toEqual(parts));

  it.each([
    [2023, 2, 31, '2023-02-28'],
    [2024, 2, 31, '2024-02-29'],
    [2024, 11, 9, '2024-11-09'],
  ])('dateFromParts(%i, %i, %i) is %j', (year, month, day, date) =>
    expect(dateFromParts(year, month, day)).toBe(date),
  );

  it('formats a Chinese date with two-digit month and day', () => {
    expect(formatChineseDate('2024-03-05')).toBe('2024年03月05日');
  });

  it.each([
    ['2024-05-01', '2024-01-01', '2024-03-31', '2024-03-31'],
    ['2023-05-01', '2024-01-01', '2024-03-31', '2024-01-01'],
    ['', '2024-01-01', '2024-03-31', '2024-01-01'],
    ['', '', '2030-01-01', '2026-06-01'],
  ])('shows value %j within %j–%j as %j', (value, min, max, shown) =>
    expect(shownDate(value, min, max, '2026-06-01')).toBe(shown),
  );
});
