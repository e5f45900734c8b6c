// Series are addressed by position (a daily session keeps the index of the bar on screen, a minute
// series is judged real by its neighbours lying a minute apart), so a series must hold each date
// once, oldest first, whatever order a reply listed them in.

import { byDate } from './date-text';
import type { Bar } from './market-types';

/**
 * The bars with one bar per date (a day, or a day's minute), in ascending order: the first bar
 * listed for a date is kept. A series already in that order is answered as it is.
 */
export function oncePerDateInOrder<T extends Pick<Bar, 'date'>>(bars: T[]): T[] {
  let ordered = true;
  for (let i = 1; i < bars.length && ordered; i += 1)
    ordered = (bars[i - 1] as T).date < (bars[i] as T).date;
  if (ordered) return bars;
  const firstOfDate = new Map<string, T>();
  for (const bar of bars) if (!firstOfDate.has(bar.date)) firstOfDate.set(bar.date, bar);
  return [...firstOfDate.values()].sort(byDate);
}
