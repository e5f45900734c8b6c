// Date texts ("YYYY-MM-DD") as calendar dates, independent of the machine's time zone.

/** The first day of the A-share market; every request for a complete daily history starts here. */
export const earliestMarketDate = '1990-12-19';

const DAY_MS = 86_400_000;

/** The date part of the current UTC time. */
export function todayUtc(now: number): string {
  return new Date(now).toISOString().slice(0, 10);
}

/** The date `days` calendar days after `date` (before it when negative). */
export function addCalendarDays(date: string, days: number): string {
  const [year, month, day] = date.slice(0, 10).split('-').map(Number);
  return new Date(Date.UTC(year, month - 1, day) + days * DAY_MS).toISOString().slice(0, 10);
}

/** The day of a bar's date text (daily "YYYY-MM-DD" or minute "YYYY-MM-DD HH:MM"). */
export function dayOfDate(date: string): string {
  return date.slice(0, 10);
}
