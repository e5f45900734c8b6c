// Read-only figures of an intraday session for the screen and the records.

import { maxAffordableQuantity } from './affordability';
import { intradayFee } from './fees';
import type { IntradaySession } from './intraday-types';

/** The close of the current minute, or the base position's entry price without one. */
export function currentMinutePrice(session: IntradaySession): number {
  const bar = session.minuteBars[session.currentBarIndex];
  return bar === undefined ? session.initialPositionPrice : bar.close;
}

function valuationPrice(session: IntradaySession, price: number | undefined): number {
  const value = price === undefined ? currentMinutePrice(session) : price;
  return Number.isFinite(value) ? value : 0;
}

/** Cash plus the shares at `price` (the current close when absent). */
export function intradayEquity(session: IntradaySession, price?: number): number {
  return session.cash + session.longQuantity * valuationPrice(session, price);
}

/** What the account would be worth had the trainee only kept the base position. */
export function holdBenchmarkEquity(session: IntradaySession, price?: number): number {
  return (
    session.initialCashAfterPosition + session.initialQuantity * valuationPrice(session, price)
  );
}

export function sellableQuantity(session: IntradaySession): number {
  const sellable = session.config.allowT0
    ? session.longQuantity
    : session.longQuantity - session.todayBoughtQuantity;
  return Math.max(0, sellable);
}

/** Realised result of all sales as a percent of their turnover. */
export function realizedReturnOnSales(session: IntradaySession): number {
  let pnl = 0;
  let turnover = 0;
  for (const trade of session.trades) {
    if (trade.action !== 'SELL') continue;
    pnl += trade.realizedPnl;
    turnover += trade.price * trade.quantity;
  }
  return turnover === 0 || !Number.isFinite(turnover) ? 0 : (pnl / turnover) * 100;
}

export function maxBuyQuantity(session: IntradaySession): number {
  const bar = session.minuteBars[session.currentBarIndex];
  if (bar === undefined) return 0;
  const { config } = session;
  return maxAffordableQuantity(
    session.cash,
    bar.close,
    config.minCommission,
    config.commissionRate,
    (amount) => intradayFee('BUY', amount, config),
  );
}
