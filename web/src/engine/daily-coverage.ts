import { dayOfDate } from '../market/date-text';
import type { Bar } from '../market/market-types';
import type { TrainingSession } from './daily-types';

/**
 * Whether a daily series can drive a session: every index of a session points into the series it
 * was created on, so the series must begin on the same first day and reach the session's last bar.
 */
export function seriesCoversSession(
  bars: readonly Bar[] | undefined,
  session: TrainingSession,
): boolean {
  if (bars === undefined || bars.length === 0 || bars.length <= session.endIndex) return false;
  return (
    session.historyStartDate === undefined || dayOfDate(bars[0].date) === session.historyStartDate
  );
}
