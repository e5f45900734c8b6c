// Records of a double-blind training over daily bars. Every index in a session points into the
// one daily bar series the session was created on, so callers must always hand the same series in.

import type { TradeAction } from '../market/market-types';
import type { Annotation } from './annotation';

export type InstrumentMode = 'random' | 'specified';
export type DateMode = 'random' | 'specified';

export interface TrainingConfig {
  instrumentMode: InstrumentMode;
  /** Six-digit code of the chosen instrument (specified mode). */
  instrumentCode?: string;
  dateMode: DateMode;
  /** First day of the range, YYYY-MM-DD (specified mode). */
  startDate?: string;
  /** Last day of the range, YYYY-MM-DD (specified mode). */
  endDate?: string;
  /** Steps after the start bar. */
  trainingDays: number;
  /** Bars before the start bar shown as history. */
  historyDays: number;
  /** Yuan. */
  initialCash: number;
  /** Fraction of the traded amount. */
  commissionRate: number;
  /** Yuan, least commission of one order. */
  minCommission: number;
  /** Fraction of the traded amount, charged on SELL and SHORT. */
  stampDutyRate: number;
  hideDate: boolean;
  hideInstrument: boolean;
  allowT0: boolean;
  allowShort: boolean;
}

export type SessionStatus = 'active' | 'paused' | 'completed';

export interface Position {
  longQuantity: number;
  /** Fees left out; 0 when flat. */
  longAveragePrice: number;
  /** Bought on the current bar; not sellable before the next step under T+1. */
  todayLongQuantity: number;
  shortQuantity: number;
  /** Fees left out; 0 when flat. */
  shortAveragePrice: number;
  longTakeProfitPrice?: number;
  longStopLossPrice?: number;
  shortTakeProfitPrice?: number;
  shortStopLossPrice?: number;
}

export interface Trade {
  id: string;
  sessionId: string;
  /** Daily: the session's currentIndex at execution; intraday: index into minuteBars. */
  barIndex: number;
  /** The bar's date as received. */
  date: string;
  action: TradeAction;
  /** The close of that bar. */
  price: number;
  /** Shares, a positive multiple of 100. */
  quantity: number;
  /** Commission plus stamp duty, to the cent. */
  fee: number;
  /** 0 for BUY and SHORT. */
  realizedPnl: number;
}

export interface EquityPoint {
  barIndex: number;
  date: string;
  /** Yuan. */
  equity: number;
  /** Percent of the configured initial cash. */
  returnRate: number;
}

export interface TrainingSession {
  id: string;
  instrumentCode: string;
  config: TrainingConfig;
  /** Day of the first bar of the series at creation. */
  historyStartDate?: string;
  startIndex: number;
  currentIndex: number;
  endIndex: number;
  /** Yuan, unrounded. */
  cash: number;
  position: Position;
  trades: Trade[];
  annotations: Annotation[];
  equityCurve: EquityPoint[];
  status: SessionStatus;
  /** ISO 8601 UTC with milliseconds. */
  createdAt: string;
  updatedAt: string;
}

export interface OrderResult<S = TrainingSession> {
  ok: boolean;
  /** Shown to the trainee for success and refusal alike. */
  message: string;
  /** The new session when ok; the given session (unchanged) otherwise. */
  session: S;
}

export interface RiskOptions {
  /** Percent; only a value above 0 sets the price. */
  takeProfitPercent?: number;
  /** Percent; only a value above 0 sets the price. */
  stopLossPercent?: number;
}

/**
 * An order as the trainee entered it, in one shape from the order form through the app root to
 * the engine. The intraday engine reads the action and the quantity only.
 */
export interface OrderTicket extends RiskOptions {
  action: TradeAction;
  quantity: number;
}

export interface TrainingSummary {
  sessionId: string;
  instrumentCode: string;
  startDate: string;
  endDate: string;
  initialCash: number;
  finalEquity: number;
  /** Percent. */
  returnRate: number;
  /** Percent, never negative. */
  maxDrawdown: number;
  /** Percent of SELL and COVER trades with a positive result. */
  winRate: number;
  tradeCount: number;
  /** ISO 8601 UTC with milliseconds. */
  completedAt: string;
}
