import { describe, expect, it } from 'vitest';
import { addCalendarDays, dayOfDate, utcDayOf } from './date-text';

describe('date texts', () => {
  it.each([
    ['a daily bar', '2024-03-05', '2024-03-05'],
    ['a minute bar', '2024-03-05 14:59', '2024-03-05'],
    ['a stored timestamp', '2024-03-05T23:59:00.000Z', '2024-03-05'],
  ])('reads the day of %s', (_kind, date, day) => expect(dayOfDate(date)).toBe(day));

  it('takes the day of an instant from the UTC clock, not the local one', () => {
    expect(utcDayOf(Date.UTC(2024, 2, 5, 23, 59))).toBe('2024-03-05');
  });

  it.each([
    ['2024-02-28', 1, '2024-02-29'],
    ['2023-12-31', 1, '2024-01-01'],
    ['2024-03-01', -1, '2024-02-29'],
    ['2024-03-05 09:31', 10, '2024-03-15'],
  ])('%s plus %i calendar days is %s', (date, days, expected) =>
    expect(addCalendarDays(date, days)).toBe(expected),
  );
});
