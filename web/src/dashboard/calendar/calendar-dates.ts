// Date texts of the calendar field: ten characters, year-month-day, compared as texts.

export function pad2(n: number): string {
  const text = String(n);
  return text.length === 1 ? `0${text}` : text;
}

/** Days of a Gregorian month, month 1 to 12. */
export function daysInMonth(year: number, month: number): number {
  return new Date(Date.UTC(year, month, 0)).getUTCDate();
}

export function clampDate(date: string, min: string, max: string): string {
  if (date < min) return min;
  if (date > max) return max;
  return date;
}

/** "2024-03": sorts like the months it names. */
export function monthKey(year: number, month: number): string {
  return `${year}-${pad2(month)}`;
}

export interface DateParts {
  year: number;
  month: number;
  day: number;
}

export function parseDateParts(date: string): DateParts {
  const [year, month, day] = date.split('-').map((part) => Number.parseInt(part, 10));
  return {
    year: Number.isFinite(year) ? year : 2010,
    month: Number.isFinite(month) ? month : 1,
    day: Number.isFinite(day) ? day : 1,
  };
}

/** A day past the month's end becomes its last day (31 February is 28 or 29 February). */
export function dateFromParts(year: number, month: number, day: number): string {
  return `${year}-${pad2(month)}-${pad2(Math.min(day, daysInMonth(year, month)))}`;
}

export function formatChineseDate(date: string): string {
  const { year, month, day } = parseDateParts(date);
  return `${year}年${pad2(month)}月${pad2(day)}日`;
}

/** What the field shows: the value, else the lower bound, else today, always within the bounds. */
export function shownDate(value: string, min: string, max: string, today: string): string {
  return clampDate(value || min || today, min, max);
}
