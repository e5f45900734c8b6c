// Where the current trading day's minutes lie in a session's minute bars.

import { dayOfDate } from '../market/date-text';
import type { IntradaySession } from './intraday-types';

function isOfCurrentDay(session: IntradaySession, index: number): boolean {
  const bar = session.minuteBars[index];
  return bar !== undefined && dayOfDate(bar.date) === session.tradingDates[session.currentDayIndex];
}

/** Index of the current day's last minute at or after currentBarIndex. */
export function lastBarIndexOfDay(session: IntradaySession): number {
  let index = session.currentBarIndex;
  if (!isOfCurrentDay(session, index)) return index;
  while (isOfCurrentDay(session, index + 1)) index++;
  return index;
}

/** True when the current minute is the last one the current day reveals. */
export function isLastMinuteOfDay(session: IntradaySession): boolean {
  const index = session.currentBarIndex;
  return !isOfCurrentDay(session, index) || !isOfCurrentDay(session, index + 1);
}

/**
 * 0 at the day's first minute, 100 at its last. Scaled before dividing, so an exact half percent
 * stays exact and the screen's whole-percent label rounds it up (138 of 240 minutes is 57.5 %).
 */
export function dayProgressPercent(session: IntradaySession): number {
  const current = session.currentBarIndex;
  let first = current;
  let last = current;
  if (isOfCurrentDay(session, current)) {
    while (isOfCurrentDay(session, first - 1)) first--;
    while (isOfCurrentDay(session, last + 1)) last++;
  } else {
    const day = session.tradingDates[session.currentDayIndex];
    const found = session.minuteBars.findIndex((bar) => dayOfDate(bar.date) === day);
    if (found >= 0) {
      first = found;
      last = found;
      while (isOfCurrentDay(session, last + 1)) last++;
    }
  }
  return ((current - first) * 100) / Math.max(1, last - first);
}
