// Stepping a daily session one bar forward, with the next-day unlock and the automatic
// take-profit and stop-loss fills, and finishing it.

import type { Bar } from '../market/market-types';
import type { TrainingSession } from './daily-types';
import { executeOrder } from './daily-orders';
import { equityPoint } from './daily-session';
import { systemEnv, timestamp, type EngineEnv } from './engine-env';
import { priceAtLeast, priceAtMost } from './money';

/** Completes the session where it stands; open positions stay open. */
export function finishSession(
  session: TrainingSession,
  bars: readonly Bar[],
  env: EngineEnv = systemEnv,
): TrainingSession {
  const finished: TrainingSession = { ...session, status: 'completed', updatedAt: timestamp(env) };
  const last = session.equityCurve[session.equityCurve.length - 1];
  const bar = bars[session.currentIndex];
  if ((last === undefined || last.barIndex !== session.currentIndex) && bar !== undefined) {
    finished.equityCurve = [...session.equityCurve, equityPoint(finished, bar)];
  }
  return finished;
}

function longTriggered(session: TrainingSession, close: number): boolean {
  const { longQuantity, longTakeProfitPrice, longStopLossPrice } = session.position;
  if (longQuantity <= 0) return false;
  return (
    (longTakeProfitPrice !== undefined && priceAtLeast(close, longTakeProfitPrice)) ||
    (longStopLossPrice !== undefined && priceAtMost(close, longStopLossPrice))
  );
}

function shortTriggered(session: TrainingSession, close: number): boolean {
  const { shortQuantity, shortTakeProfitPrice, shortStopLossPrice } = session.position;
  if (shortQuantity <= 0) return false;
  return (
    (shortTakeProfitPrice !== undefined && priceAtMost(close, shortTakeProfitPrice)) ||
    (shortStopLossPrice !== undefined && priceAtLeast(close, shortStopLossPrice))
  );
}

/** One trading day forward; triggers are judged on the close of the day stepped onto only. */
export function advanceBar(
  session: TrainingSession,
  bars: readonly Bar[],
  env: EngineEnv = systemEnv,
): TrainingSession {
  if (session.currentIndex >= session.endIndex) return finishSession(session, bars, env);

  let next: TrainingSession = {
    ...session,
    currentIndex: session.currentIndex + 1,
    position: { ...session.position, todayLongQuantity: 0 },
    updatedAt: timestamp(env),
  };
  const bar = bars[next.currentIndex];
  const close = bar === undefined ? Number.NaN : bar.close;

  if (longTriggered(next, close)) {
    const sale = executeOrder(
      next,
      bars,
      { action: 'SELL', quantity: next.position.longQuantity },
      env,
    );
    if (sale.ok) next = sale.session;
  }
  // Judged after the sale, so its proceeds can pay for the cover.
  if (shortTriggered(next, close)) {
    const cover = executeOrder(
      next,
      bars,
      { action: 'COVER', quantity: next.position.shortQuantity },
      env,
    );
    if (cover.ok) next = cover.session;
  }

  const last = next.equityCurve[next.equityCurve.length - 1];
  if ((last === undefined || last.barIndex !== next.currentIndex) && bar !== undefined) {
    next.equityCurve = [...next.equityCurve, equityPoint(next, bar)];
  }
  if (next.currentIndex >= next.endIndex) next.status = 'completed';
  return next;
}
