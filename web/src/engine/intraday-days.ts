// The end of a trading day with its summary, and the change to the next day.

import { dayOfDate } from '../market/date-text';
import type { OrderResult } from './daily-types';
import { systemEnv, timestamp, type EngineEnv } from './engine-env';
import { currentMinutePrice, holdBenchmarkEquity, intradayEquity } from './intraday-queries';
import type { DaySummary, IntradaySession } from './intraday-types';

export const DAY_NOT_ENDED = '当前交易日尚未结束';
export const NEXT_DAY_UNAVAILABLE = '下一交易日行情不可用';
export const NEXT_DAY_OPENED = '已进入下一交易日，昨日买入数量现已可卖';

function currentDay(session: IntradaySession): string {
  const day = session.tradingDates[session.currentDayIndex];
  if (day !== undefined) return day;
  const bar = session.minuteBars[session.currentBarIndex];
  return bar === undefined ? '' : dayOfDate(bar.date);
}

/** Ends the current day at the current minute; a session that is not active is answered as is. */
export function endTradingDay(
  session: IntradaySession,
  env: EngineEnv = systemEnv,
): IntradaySession {
  if (session.status !== 'active') return session;
  const price = currentMinutePrice(session);
  const endEquity = intradayEquity(session, price);
  const date = currentDay(session);
  const summary: DaySummary = {
    date,
    startEquity: session.dayStartEquity,
    endEquity,
    dailyPnl: endEquity - session.dayStartEquity,
    relativeToHold: endEquity - holdBenchmarkEquity(session, price),
    tradeCount: session.trades.filter((trade) => dayOfDate(trade.date) === date).length,
  };
  const isLastDay = session.currentDayIndex >= session.tradingDates.length - 1;
  return {
    ...session,
    daySummaries: [...session.daySummaries.filter((s) => s.date !== date), summary],
    status: isLastDay ? 'completed' : 'day-ended',
    updatedAt: timestamp(env),
  };
}

/** Opens the next trading day at its first minute; yesterday's purchases become sellable. */
export function continueToNextDay(
  session: IntradaySession,
  env: EngineEnv = systemEnv,
): OrderResult<IntradaySession> {
  if (session.status !== 'day-ended') return { ok: false, message: DAY_NOT_ENDED, session };
  const nextDay = session.tradingDates[session.currentDayIndex + 1];
  const firstMinute =
    nextDay === undefined
      ? -1
      : session.minuteBars.findIndex((bar) => dayOfDate(bar.date) === nextDay);
  if (firstMinute < 0) return { ok: false, message: NEXT_DAY_UNAVAILABLE, session };
  return {
    ok: true,
    message: NEXT_DAY_OPENED,
    session: {
      ...session,
      currentDayIndex: session.currentDayIndex + 1,
      currentBarIndex: firstMinute,
      todayBoughtQuantity: 0,
      dayStartEquity: intradayEquity(session),
      status: 'active',
      updatedAt: timestamp(env),
    },
  };
}
