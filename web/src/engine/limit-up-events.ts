// The scan of a daily series for limit-up board events.

import { byDate, dayOfDate } from '../market/date-text';
import type { Bar } from '../market/market-types';
import type { LimitUpEvent, LimitUpPattern } from './limit-up-types';
import { isUsablePrice } from './money';
import { isAtUpperLimit, limitUpPrice } from './price-limits';

/** Events in date order. The scan judges boards without a name, so the risk-warning limit never applies. */
export function findLimitUpEvents(
  bars: readonly Bar[],
  code: string,
  pattern: LimitUpPattern = 'all',
): LimitUpEvent[] {
  const sorted = [...bars].sort(byDate);
  const events: LimitUpEvent[] = [];
  let previousSealed = false;
  for (let i = 1; i < sorted.length; i++) {
    const bar = sorted[i];
    const date = dayOfDate(bar.date);
    // A day answered twice is one day: judged against itself it would break a run of boards.
    if (date === dayOfDate(sorted[i - 1].date)) continue;
    const previousClose = sorted[i - 1].close;
    // Without a real previous close there is no limit to reach: a limit of 0 would count any close
    // as sealed and hand a trainee a board that never happened.
    if (!isUsablePrice(previousClose)) {
      previousSealed = false;
      continue;
    }
    const limitPrice = limitUpPrice(previousClose, code, date);
    const sealed = isAtUpperLimit(bar.close, limitPrice);
    const touched = isAtUpperLimit(bar.high, limitPrice);
    const kind: LimitUpEvent['pattern'] | undefined = sealed
      ? previousSealed
        ? 'consecutive-board'
        : 'first-board'
      : touched
        ? 'failed-board'
        : undefined;
    if (kind !== undefined && (pattern === 'all' || pattern === kind)) {
      events.push({ index: i, date, pattern: kind, limitPrice, previousClose });
    }
    previousSealed = sealed;
  }
  return events;
}
