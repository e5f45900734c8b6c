// Creation of a double-blind daily session and its equity queries.

import { dayOfDate } from '../market/date-text';
import type { Bar } from '../market/market-types';
import { defaultTrainingConfig } from './daily-config';
import type { EquityPoint, Position, TrainingConfig, TrainingSession } from './daily-types';
import { systemEnv, timestamp, type EngineEnv } from './engine-env';
import { newId } from './ids';
import { returnRatePercent } from './money';

export function emptyPosition(): Position {
  return {
    longQuantity: 0,
    longAveragePrice: 0,
    todayLongQuantity: 0,
    shortQuantity: 0,
    shortAveragePrice: 0,
  };
}

/** Cash plus the long shares less the short shares at `price`; an unusable price values them at 0. */
export function accountEquity(cash: number, position: Position, price: number): number {
  const value = Number.isFinite(price) ? price : 0;
  return cash + position.longQuantity * value - position.shortQuantity * value;
}

/** The point of the equity curve for the session's current bar; pass the bar at currentIndex. */
export function equityPoint(session: TrainingSession, bar: Bar): EquityPoint {
  const equity = accountEquity(session.cash, session.position, bar.close);
  return {
    barIndex: session.currentIndex,
    date: bar.date,
    equity,
    returnRate: returnRatePercent(equity, session.config.initialCash),
  };
}

function count(value: number, fallback: number): number {
  return Number.isFinite(value) ? Math.max(0, Math.floor(value)) : fallback;
}

interface TrainingRange {
  start: number;
  end: number;
}

function trainingRange(
  bars: readonly Bar[],
  config: TrainingConfig,
  env: EngineEnv,
): TrainingRange {
  const n = bars.length;
  const trainingDays = count(config.trainingDays, defaultTrainingConfig.trainingDays);
  const historyDays = count(config.historyDays, defaultTrainingConfig.historyDays);
  const history = Math.min(historyDays, Math.max(0, n - 2));
  const rangeEnd = (start: number): number => Math.min(n - 1, start + trainingDays);

  if (config.dateMode === 'specified' && config.startDate) {
    const startDate = config.startDate;
    const first = bars.findIndex((bar) => dayOfDate(bar.date) >= startDate);
    const start = first >= 0 && first >= history ? first : history;
    let last = -1;
    const endDate = config.endDate;
    if (endDate) {
      for (let i = n - 1; i >= 0; i--) {
        if (dayOfDate(bars[i].date) <= endDate) {
          last = i;
          break;
        }
      }
    }
    return { start, end: last >= start ? last : rangeEnd(start) };
  }

  const latestStart = Math.max(history, n - trainingDays - 1);
  let start = history;
  if (latestStart > history) {
    const span = latestStart - history + 1;
    start = history + Math.min(span - 1, Math.floor(env.random() * span));
  }
  return { start, end: rangeEnd(start) };
}

/** Needs at least one bar; callers give more than historyDays + 20 of them. */
export function createTrainingSession(
  instrumentCode: string,
  bars: readonly Bar[],
  config: TrainingConfig,
  env: EngineEnv = systemEnv,
): TrainingSession {
  if (bars.length === 0) throw new Error('a training session needs at least one bar');
  const { start, end } = trainingRange(bars, config, env);
  const now = timestamp(env);
  const session: TrainingSession = {
    id: newId(env),
    instrumentCode,
    config: { ...config },
    historyStartDate: dayOfDate(bars[0].date),
    startIndex: start,
    currentIndex: start,
    endIndex: end,
    cash: Number.isFinite(config.initialCash) ? config.initialCash : 0,
    position: emptyPosition(),
    trades: [],
    annotations: [],
    equityCurve: [],
    status: 'active',
    createdAt: now,
    updatedAt: now,
  };
  session.equityCurve = [equityPoint(session, bars[start])];
  return session;
}
