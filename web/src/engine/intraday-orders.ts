// Orders of an intraday session: long only, at the close of the current minute.

import { canAfford, cashAfterPaying, isBoardLotQuantity } from './affordability';
import type { TradeAction } from '../market/market-types';
import type { OrderResult, OrderTicket, Trade } from './daily-types';
import { systemEnv, timestamp, type EngineEnv } from './engine-env';
import { intradayFee } from './fees';
import { newId } from './ids';
import { sellableQuantity } from './intraday-queries';
import type { IntradaySession } from './intraday-types';
import { isUsablePrice } from './money';

export const INTRADAY_ORDER_FILLED = '委托已按当前分时收盘价成交';
export const NOT_TRADING = '请先进入可交易时段';
export const INTRADAY_INVALID_QUANTITY = '委托数量必须是100股的正整数倍';
export const MINUTE_UNAVAILABLE = '当前分时行情不可用';
export const INTRADAY_INSUFFICIENT_CASH = '可用资金不足';
export const INTRADAY_INSUFFICIENT_SELLABLE = '可卖数量不足（受T+1限制）';

function refusal(session: IntradaySession, message: string): OrderResult<IntradaySession> {
  return { ok: false, message, session };
}

/** BUY, or any other action as a SELL. */
export function executeIntradayOrder(
  session: IntradaySession,
  { action, quantity }: OrderTicket,
  env: EngineEnv = systemEnv,
): OrderResult<IntradaySession> {
  if (session.status !== 'active') return refusal(session, NOT_TRADING);
  if (!isBoardLotQuantity(quantity)) return refusal(session, INTRADAY_INVALID_QUANTITY);
  const bar = session.minuteBars[session.currentBarIndex];
  if (bar === undefined || !isUsablePrice(bar.close)) return refusal(session, MINUTE_UNAVAILABLE);

  const side: TradeAction = action === 'BUY' ? 'BUY' : 'SELL';
  const price = bar.close;
  const amount = price * quantity;
  const fee = intradayFee(side, amount, session.config);
  let next: IntradaySession;
  let realizedPnl = 0;

  if (side === 'BUY') {
    if (!canAfford(session.cash, amount, fee)) return refusal(session, INTRADAY_INSUFFICIENT_CASH);
    const held = session.longQuantity + quantity;
    next = {
      ...session,
      cash: cashAfterPaying(session.cash, amount + fee),
      longQuantity: held,
      // The buy fee is part of the cost, so a later sale's result carries it.
      longAveragePrice: (session.longAveragePrice * session.longQuantity + amount + fee) / held,
      todayBoughtQuantity: session.todayBoughtQuantity + quantity,
    };
  } else {
    if (quantity > sellableQuantity(session)) {
      return refusal(session, INTRADAY_INSUFFICIENT_SELLABLE);
    }
    realizedPnl = (price - session.longAveragePrice) * quantity - fee;
    const held = session.longQuantity - quantity;
    next = {
      ...session,
      cash: session.cash + amount - fee,
      longQuantity: held,
      longAveragePrice: held === 0 ? 0 : session.longAveragePrice,
    };
  }

  const trade: Trade = {
    id: newId(env),
    sessionId: session.id,
    barIndex: session.currentBarIndex,
    date: bar.date,
    action: side,
    price,
    quantity,
    fee,
    realizedPnl,
  };
  next.trades = [...session.trades, trade];
  next.updatedAt = timestamp(env);
  return { ok: true, message: INTRADAY_ORDER_FILLED, session: next };
}
