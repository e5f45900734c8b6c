import type { Bar } from '../../market/market-types';
import { dayOfDate } from '../../market/date-text';

/** A trading day counts as complete with at least this many 1-minute bars. */
export const completeDayMinutes = 235;

/**
 * The days with at least 235 one-minute bars, ascending. A minute the service answers twice counts
 * once: repeats would pass a half day off as complete.
 */
export function completeDays(minuteBars: readonly Bar[]): string[] {
  const counts = new Map<string, number>();
  const seen = new Set<string>();
  for (const bar of minuteBars) {
    if (seen.has(bar.date)) continue;
    seen.add(bar.date);
    const day = dayOfDate(bar.date);
    counts.set(day, (counts.get(day) ?? 0) + 1);
  }
  return [...counts]
    .filter(([, count]) => count >= completeDayMinutes)
    .map(([day]) => day)
    .sort();
}

/** The bars that fall on one of the given days. */
export function barsOnDays(bars: readonly Bar[], days: readonly string[]): Bar[] {
  const wanted = new Set(days);
  return bars.filter((bar) => wanted.has(dayOfDate(bar.date)));
}

/** The index of the first bar dated on or after `day`, −1 when there is none. */
export function firstIndexOnOrAfter(bars: readonly Bar[], day: string): number {
  return bars.findIndex((bar) => dayOfDate(bar.date) >= day);
}
