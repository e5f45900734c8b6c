// Date texts, read as calendar dates whatever the machine's time zone. Every date text the program
// handles starts with its day: a daily bar's "YYYY-MM-DD", a minute bar's "YYYY-MM-DD HH:MM", a
// stored ISO timestamp. So the day of any of them is read here, one way.

/** The first day of the A-share market; every request for a complete daily history starts here. */
export const earliestMarketDate = '1990-12-19';

const DAY_MS = 86_400_000;
const DAY_LENGTH = 'YYYY-MM-DD'.length;

/** The day of a date text: a bar's date (daily or minute) or a timestamp. */
export function dayOfDate(date: string): string {
  return date.slice(0, DAY_LENGTH);
}

/** Orders records by their date texts, earliest first: the texts sort as the dates they name. */
export function byDate(a: { date: string }, b: { date: string }): number {
  return a.date < b.date ? -1 : a.date > b.date ? 1 : 0;
}

/** The UTC day of an instant (milliseconds since the epoch): today's when given the clock's now. */
export function utcDayOf(instant: number): string {
  return dayOfDate(new Date(instant).toISOString());
}

/** The date `days` calendar days after `date` (before it when negative). */
export function addCalendarDays(date: string, days: number): string {
  const [year, month, day] = dayOfDate(date).split('-').map(Number);
  return utcDayOf(Date.UTC(year, month - 1, day) + days * DAY_MS);
}
