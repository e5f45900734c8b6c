// What the finished sessions of one kind add up to: one row per finished session, the averages of
// the analytics card and the points of its return curve. Computed from the props on every render.

import type { TrainingSummary } from '../../engine/daily-types';
import { dayOfDate } from '../../market/date-text';
import type { StoredDailySession, StoredIntradaySession } from '../../state/document/session-heads';
import type { RecordCategory } from '../record-category';
import { recordEquity } from './record-equity';
import { sessionsOfKind } from './record-kinds';

/** 252 trading days make a year. */
const TRADING_DAYS_PER_YEAR = 252;
const MINIMUM_ANNUALISED_DAYS = 30;

/** The analytics figures of one finished session. */
export interface AnalyticsRow {
  returnRate: number;
  maxDrawdown: number;
  winRate: number;
  tradingDays: number;
}

/** One intraday or limit-up session in figures. */
export interface SessionStats extends AnalyticsRow {
  startDate: string;
  endDate: string;
}

export interface AnalyticsFigures {
  averageWinRate: number;
  averageReturn: number;
  /** Undefined when no row has enough trading days to annualise. */
  averageAnnualReturn: number | undefined;
  averageDrawdown: number;
  count: number;
}

export function annualizedReturn(
  returnRate: number,
  tradingDays: number,
  minimumDays = MINIMUM_ANNUALISED_DAYS,
): number | undefined {
  if (!Number.isFinite(returnRate) || !Number.isFinite(tradingDays) || tradingDays < minimumDays)
    return undefined;
  const fraction = returnRate / 100;
  if (fraction <= -1) return -100;
  return ((1 + fraction) ** (TRADING_DAYS_PER_YEAR / tradingDays) - 1) * 100;
}

/** Non-finite entries count as 0; an empty list has the mean 0. */
export function mean(values: readonly number[]): number {
  if (values.length === 0) return 0;
  let sum = 0;
  for (const value of values) sum += Number.isFinite(value) ? value : 0;
  return sum / values.length;
}

/** The date part of a timestamp; empty when the record has none. */
function dayOf(timestamp: unknown): string {
  return typeof timestamp === 'string' ? dayOfDate(timestamp) : '';
}

export function intradaySessionStats(session: StoredIntradaySession): SessionStats {
  const equity = recordEquity(session);
  const initialCash = session.config.initialCash;
  const curve = [initialCash, ...session.daySummaries.map((day) => day.endEquity)];
  if (curve[curve.length - 1] !== equity) curve.push(equity);

  let peak = Math.max(1, curve[0]);
  let maxDrawdown = 0;
  for (const value of curve) {
    peak = Math.max(peak, value);
    maxDrawdown = Math.max(maxDrawdown, ((peak - value) / peak) * 100);
  }

  const dates = session.tradingDates;
  const currentDate = dates[Math.min(session.currentDayIndex, dates.length - 1)];
  return {
    startDate: dates[0] ?? dayOf(session.createdAt),
    endDate: currentDate ?? dayOf(session.updatedAt),
    returnRate: (equity / Math.max(1, initialCash) - 1) * 100,
    maxDrawdown,
    winRate: intradayWinRate(session),
    tradingDays: dates.length,
  };
}

/** Winning days once a day has ended; before that, winning sales. */
function intradayWinRate(session: StoredIntradaySession): number {
  const days = session.daySummaries;
  if (days.length > 0) return (days.filter((day) => day.dailyPnl > 0).length / days.length) * 100;
  const sales = session.trades.filter((trade) => trade.action === 'SELL');
  if (sales.length > 0)
    return (sales.filter((trade) => trade.realizedPnl > 0).length / sales.length) * 100;
  return 0;
}

/**
 * How much of a sum of percent returns is rounding: each return carries the error of the division
 * it came from, relative to 100 % plus itself. Ten thousand times the double's epsilon covers the
 * thousands of operations behind a session's equity and stays below a cent of any account of less
 * than four billion yuan.
 */
const RETURN_NOISE = 1e4 * Number.EPSILON;

/**
 * The mean of percent returns, 0 when it is no larger than their rounding: +0.3 % and -0.3 % are
 * computed as 0.29999999999998916 and -0.30000000000000027, and their mean is no loss.
 */
function meanReturn(values: readonly number[]): number {
  const average = mean(values);
  let noise = 0;
  for (const value of values) {
    if (Number.isFinite(value)) noise += (Math.abs(value) + 100) * RETURN_NOISE;
  }
  return Math.abs(average) * values.length <= noise ? 0 : average;
}

export interface AnalyticsSources {
  sessions: readonly StoredDailySession[];
  summaries: readonly TrainingSummary[];
  intradaySessions: readonly StoredIntradaySession[];
}

/** One row per finished session of the kind, in stored order. */
export function analyticsRows(kind: RecordCategory, sources: AnalyticsSources): AnalyticsRow[] {
  if (kind === 'blind') {
    const plannedDays = new Map<string, number>();
    for (const session of sources.sessions) {
      if (!plannedDays.has(session.id))
        plannedDays.set(session.id, session.endIndex - session.startIndex + 1);
    }
    return sources.summaries
      .filter((summary) => Number.isFinite(summary.returnRate))
      .map((summary) => ({
        returnRate: summary.returnRate,
        maxDrawdown: summary.maxDrawdown,
        winRate: summary.winRate,
        tradingDays: plannedDays.get(summary.sessionId) ?? 0,
      }));
  }
  return sessionsOfKind(kind, sources.intradaySessions)
    .filter((session) => session.status === 'completed')
    .map(intradaySessionStats);
}

export function analyticsFigures(rows: readonly AnalyticsRow[]): AnalyticsFigures {
  const annual = rows.flatMap((row) => annualizedReturn(row.returnRate, row.tradingDays) ?? []);
  return {
    averageWinRate: mean(rows.map((row) => row.winRate)),
    averageReturn: meanReturn(rows.map((row) => row.returnRate)),
    averageAnnualReturn: annual.length === 0 ? undefined : meanReturn(annual),
    averageDrawdown: mean(rows.map((row) => row.maxDrawdown)),
    count: rows.length,
  };
}

/** The curve's box is 540 × 132; its grid lines run at y 16 to 116. */
const CURVE_WIDTH = 540;
const CURVE_BASE = 116;
const CURVE_HEIGHT = 100;
const CURVE_POINTS = 12;
export const FLAT_CURVE = '0,116 90,116 180,116 270,116 360,116 450,116 540,116';

/** The polyline of the returns of the last 12 rows, newest last. */
export function returnCurvePoints(rows: readonly AnalyticsRow[]): string {
  if (rows.length === 0) return FLAT_CURVE;
  const rates = rows
    .slice(-CURVE_POINTS)
    .map((row) => (Number.isFinite(row.returnRate) ? row.returnRate : 0));
  const lo = Math.min(0, ...rates);
  const hi = Math.max(0, ...rates);
  const span = Math.max(1, hi - lo);
  const n = rates.length;
  return rates
    .map((rate, i) => {
      const x = (i / Math.max(1, n - 1)) * CURVE_WIDTH;
      const y = CURVE_BASE - ((rate - lo) / span) * CURVE_HEIGHT;
      return `${x},${y}`;
    })
    .join(' ');
}
