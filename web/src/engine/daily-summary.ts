import type { Bar } from '../market/market-types';
import type { EquityPoint, TrainingSession, TrainingSummary } from './daily-types';
import { accountEquity } from './daily-session';
import { systemEnv, timestamp, type EngineEnv } from './engine-env';
import { CASH_EPSILON, returnRatePercent } from './money';

/** Largest fall from a running peak, in percent; the peak starts at the initial cash. */
export function maxDrawdownPercent(curve: readonly EquityPoint[], initialCash: number): number {
  let peak = Number.isFinite(initialCash) ? initialCash : 0;
  let worst = 0;
  for (const point of curve) {
    if (!Number.isFinite(point.equity)) continue;
    peak = Math.max(peak, point.equity);
    const drawdown = peak > 0 ? ((peak - point.equity) / peak) * 100 : 0;
    worst = Math.max(worst, drawdown);
  }
  return worst;
}

export function summarizeSession(
  session: TrainingSession,
  bars: readonly Bar[],
  env: EngineEnv = systemEnv,
): TrainingSummary {
  const { initialCash } = session.config;
  const current = bars[session.currentIndex];
  const start = bars[session.startIndex];
  const finalEquity = accountEquity(
    session.cash,
    session.position,
    current === undefined ? Number.NaN : current.close,
  );
  const closing = session.trades.filter((t) => t.action === 'SELL' || t.action === 'COVER');
  // Results stay unrounded, so a break-even close can carry float noise (a cover at 9.95 of a short
  // at 10.00 nets 7e-14 after the 5-yuan fee); noise is no win.
  const wins = closing.filter((t) => t.realizedPnl > CASH_EPSILON).length;
  return {
    sessionId: session.id,
    instrumentCode: session.instrumentCode,
    startDate: start === undefined ? '' : start.date,
    endDate: current === undefined ? '' : current.date,
    initialCash,
    finalEquity,
    returnRate: returnRatePercent(finalEquity, initialCash),
    maxDrawdown: maxDrawdownPercent(session.equityCurve, initialCash),
    winRate: closing.length === 0 ? 0 : (wins / closing.length) * 100,
    tradeCount: session.trades.length,
    completedAt: timestamp(env),
  };
}
