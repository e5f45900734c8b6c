// Daily series are addressed by position (a session keeps the index of the bar on screen), so a
// series must hold each trading day once, oldest first, whatever order a reply listed them in.

import { byDate } from './date-text';
import type { Bar } from './market-types';

/**
 * The bars with one bar per day, in ascending date order: the first bar listed for a day is kept.
 * A series already in that order is answered as it is.
 */
export function oncePerDayInOrder<T extends Pick<Bar, 'date'>>(bars: T[]): T[] {
  let ordered = true;
  for (let i = 1; i < bars.length && ordered; i += 1)
    ordered = (bars[i - 1] as T).date < (bars[i] as T).date;
  if (ordered) return bars;
  const firstOfDay = new Map<string, T>();
  for (const bar of bars) if (!firstOfDay.has(bar.date)) firstOfDay.set(bar.date, bar);
  return [...firstOfDay.values()].sort(byDate);
}
