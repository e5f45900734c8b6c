// Orders of a daily session: they fill at the close of the current bar.

import type { Bar, TradeAction } from '../market/market-types';
import {
  canAfford,
  cashAfterPaying,
  isBoardLotQuantity,
  lotsWithinCash,
  maxAffordableQuantity,
} from './affordability';
import type { OrderResult, OrderTicket, Position, Trade, TrainingSession } from './daily-types';
import { equityPoint } from './daily-session';
import { systemEnv, timestamp, type EngineEnv } from './engine-env';
import { tradeFee } from './fees';
import { newId } from './ids';
import { isUsablePrice } from './money';

export const ORDER_FILLED = '委托已成交';
export const SESSION_FINISHED = '训练已经结束';
export const INVALID_QUANTITY = '委托数量必须是 100 股的正整数倍';
export const SHORT_DISABLED = '本次训练未启用卖空';
export const INSUFFICIENT_CASH = '可用资金不足';
export const INSUFFICIENT_SELLABLE = '可卖数量不足（受 T+1 限制）';
export const INSUFFICIENT_SHORT = '空头持仓不足';
/** A bar without a usable close cannot fill anything; real series never have one. */
export const PRICE_UNAVAILABLE = '当前行情不可用';

/** Long shares that may be sold on the current bar. */
export function sellableLongQuantity(session: TrainingSession): number {
  const { longQuantity, todayLongQuantity } = session.position;
  const sellable = session.config.allowT0 ? longQuantity : longQuantity - todayLongQuantity;
  return Math.max(0, sellable);
}

/** The largest quantity the order form offers for `action` at the close of `bar`. */
export function maxOrderQuantity(session: TrainingSession, bar: Bar, action: TradeAction): number {
  switch (action) {
    case 'SELL':
      return sellableLongQuantity(session);
    case 'COVER': {
      // Covering is paid for like a purchase: never offer more than the order check accepts.
      const { config } = session;
      const affordable = maxAffordableQuantity(
        session.cash,
        bar.close,
        config.minCommission,
        config.commissionRate,
        (amount) => tradeFee('COVER', amount, config),
      );
      return Math.max(0, Math.min(session.position.shortQuantity, affordable));
    }
    case 'SHORT':
      return lotsWithinCash(session.cash, bar.close);
    case 'BUY': {
      const { config } = session;
      return maxAffordableQuantity(
        session.cash,
        bar.close,
        config.minCommission,
        config.commissionRate,
        (amount) => tradeFee('BUY', amount, config),
      );
    }
  }
}

function positivePercent(value: number | undefined): number | undefined {
  return typeof value === 'number' && Number.isFinite(value) && value > 0 ? value : undefined;
}

function withoutLongTriggers(position: Position): Position {
  const { longTakeProfitPrice: _tp, longStopLossPrice: _sl, ...rest } = position;
  return rest;
}

function withoutShortTriggers(position: Position): Position {
  const { shortTakeProfitPrice: _tp, shortStopLossPrice: _sl, ...rest } = position;
  return rest;
}

function refusal(session: TrainingSession, message: string): OrderResult {
  return { ok: false, message, session };
}

/** Places an order at the close of the bar at currentIndex; a refusal hands the session back. */
export function executeOrder(
  session: TrainingSession,
  bars: readonly Bar[],
  order: OrderTicket,
  env: EngineEnv = systemEnv,
): OrderResult {
  const { action, quantity } = order;
  if (session.status === 'completed') return refusal(session, SESSION_FINISHED);
  if (!isBoardLotQuantity(quantity)) return refusal(session, INVALID_QUANTITY);
  if ((action === 'SHORT' || action === 'COVER') && !session.config.allowShort) {
    return refusal(session, SHORT_DISABLED);
  }
  const bar = bars[session.currentIndex];
  if (bar === undefined || !isUsablePrice(bar.close)) return refusal(session, PRICE_UNAVAILABLE);

  const price = bar.close;
  const amount = price * quantity;
  const fee = tradeFee(action, amount, session.config);
  const { position, cash } = session;

  let nextPosition: Position;
  let nextCash: number;
  let realizedPnl = 0;
  switch (action) {
    case 'BUY': {
      if (!canAfford(cash, amount, fee)) return refusal(session, INSUFFICIENT_CASH);
      const takeProfit = positivePercent(order.takeProfitPercent);
      const stopLoss = positivePercent(order.stopLossPercent);
      const held = position.longQuantity + quantity;
      nextPosition = {
        ...position,
        longQuantity: held,
        longAveragePrice: (position.longAveragePrice * position.longQuantity + amount) / held,
        todayLongQuantity: position.todayLongQuantity + quantity,
      };
      if (takeProfit !== undefined)
        nextPosition.longTakeProfitPrice = price * (1 + takeProfit / 100);
      if (stopLoss !== undefined) nextPosition.longStopLossPrice = price * (1 - stopLoss / 100);
      nextCash = cashAfterPaying(cash, amount + fee);
      break;
    }
    case 'SELL': {
      if (quantity > sellableLongQuantity(session)) return refusal(session, INSUFFICIENT_SELLABLE);
      realizedPnl = (price - position.longAveragePrice) * quantity - fee;
      const held = position.longQuantity - quantity;
      nextPosition = { ...position, longQuantity: held };
      if (held === 0) nextPosition = { ...withoutLongTriggers(nextPosition), longAveragePrice: 0 };
      nextCash = cash + amount - fee;
      break;
    }
    case 'SHORT': {
      const takeProfit = positivePercent(order.takeProfitPercent);
      const stopLoss = positivePercent(order.stopLossPercent);
      const short = position.shortQuantity + quantity;
      nextPosition = {
        ...position,
        shortQuantity: short,
        shortAveragePrice: (position.shortAveragePrice * position.shortQuantity + amount) / short,
      };
      if (takeProfit !== undefined)
        nextPosition.shortTakeProfitPrice = price * (1 - takeProfit / 100);
      if (stopLoss !== undefined) nextPosition.shortStopLossPrice = price * (1 + stopLoss / 100);
      nextCash = cash + amount - fee;
      break;
    }
    case 'COVER': {
      if (quantity > position.shortQuantity) return refusal(session, INSUFFICIENT_SHORT);
      if (!canAfford(cash, amount, fee)) return refusal(session, INSUFFICIENT_CASH);
      realizedPnl = (position.shortAveragePrice - price) * quantity - fee;
      const short = position.shortQuantity - quantity;
      nextPosition = { ...position, shortQuantity: short };
      if (short === 0)
        nextPosition = { ...withoutShortTriggers(nextPosition), shortAveragePrice: 0 };
      nextCash = cashAfterPaying(cash, amount + fee);
      break;
    }
  }

  const trade: Trade = {
    id: newId(env),
    sessionId: session.id,
    barIndex: session.currentIndex,
    date: bar.date,
    action,
    price,
    quantity,
    fee,
    realizedPnl,
  };
  const traded: TrainingSession = {
    ...session,
    cash: nextCash,
    position: nextPosition,
    trades: [...session.trades, trade],
    updatedAt: timestamp(env),
  };
  traded.equityCurve = [...session.equityCurve, equityPoint(traded, bar)];
  return { ok: true, message: ORDER_FILLED, session: traded };
}
