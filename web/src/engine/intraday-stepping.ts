// Moving an intraday session forward: one minute, or the rest of the day at once.

import type { OrderResult } from './daily-types';
import { systemEnv, timestamp, type EngineEnv } from './engine-env';
import { isLastMinuteOfDay, lastBarIndexOfDay } from './intraday-day-range';
import { continueToNextDay, endTradingDay } from './intraday-days';
import type { IntradaySession } from './intraday-types';

export const DAILY_BAR_REFUSED = '请先进入可训练的交易日';
export const LAST_DAILY_BAR_DONE = '已推进最后一根日K，全部训练日已完成';
export const DAILY_BAR_DONE = '已推进一根日K，进入下一交易日';

/** One minute forward; a step on the day's last minute ends the day. */
export function nextMinuteBar(
  session: IntradaySession,
  env: EngineEnv = systemEnv,
): IntradaySession {
  if (session.status !== 'active') return session;
  if (isLastMinuteOfDay(session)) return endTradingDay(session, env);
  return { ...session, currentBarIndex: session.currentBarIndex + 1, updatedAt: timestamp(env) };
}

/** Reveals the rest of the day, ends it at its last close and opens the next day. */
export function advanceDailyBar(
  session: IntradaySession,
  env: EngineEnv = systemEnv,
): OrderResult<IntradaySession> {
  if (session.status !== 'active') return { ok: false, message: DAILY_BAR_REFUSED, session };
  const ended = endTradingDay({ ...session, currentBarIndex: lastBarIndexOfDay(session) }, env);
  if (ended.status === 'completed') {
    return { ok: true, message: LAST_DAILY_BAR_DONE, session: ended };
  }
  const next = continueToNextDay(ended, env);
  return next.ok ? { ok: true, message: DAILY_BAR_DONE, session: next.session } : next;
}
