// The month on view and its grid. The view never leaves the months of the field's bounds.

import { dateFromParts, daysInMonth, monthKey, parseDateParts } from './calendar-dates';

export interface MonthView {
  year: number;
  month: number;
}

/** Carries the month into 1–12, then holds the view inside the months of `min` and `max`. */
export function moveView(year: number, month: number, min: string, max: string): MonthView {
  const carried = year * 12 + (month - 1);
  const view = { year: Math.floor(carried / 12), month: (((carried % 12) + 12) % 12) + 1 };
  const key = monthKey(view.year, view.month);
  const lower = parseDateParts(min);
  const upper = parseDateParts(max);
  if (key < monthKey(lower.year, lower.month)) return { year: lower.year, month: lower.month };
  if (key > monthKey(upper.year, upper.month)) return { year: upper.year, month: upper.month };
  return view;
}

/** The month of a date, held inside the bounds. */
export function viewOfDate(date: string, min: string, max: string): MonthView {
  const { year, month } = parseDateParts(date);
  return moveView(year, month, min, max);
}

export function canShowPreviousMonth(view: MonthView, min: string): boolean {
  const lower = parseDateParts(min);
  return monthKey(view.year, view.month) > monthKey(lower.year, lower.month);
}

export function canShowNextMonth(view: MonthView, max: string): boolean {
  const upper = parseDateParts(max);
  return monthKey(view.year, view.month) < monthKey(upper.year, upper.month);
}

/** A blank, or a day of the month with its date text. */
export type DayCell = { kind: 'blank' } | { kind: 'day'; day: number; date: string };

/** Weeks start on Monday; blanks fill the first week before day 1 and the last one after the end. */
export function monthCells(view: MonthView): DayCell[] {
  const sundayBased = new Date(Date.UTC(view.year, view.month - 1, 1)).getUTCDay();
  const leading = (sundayBased + 6) % 7;
  const cells: DayCell[] = Array.from({ length: leading }, () => ({ kind: 'blank' }));
  const days = daysInMonth(view.year, view.month);
  for (let day = 1; day <= days; day += 1) {
    cells.push({ kind: 'day', day, date: dateFromParts(view.year, view.month, day) });
  }
  while (cells.length % 7 !== 0) cells.push({ kind: 'blank' });
  return cells;
}

/** The years the year selection offers: from the year of `min` to the year of `max`. */
export function selectableYears(min: string, max: string): number[] {
  const first = parseDateParts(min).year;
  const last = parseDateParts(max).year;
  const years: number[] = [];
  for (let year = first; year <= last; year += 1) years.push(year);
  return years;
}
