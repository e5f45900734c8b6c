// Records of an intraday (or limit-up) training over 1-minute bars. Unlike a daily session, an
// intraday session carries its own bars, so no operation needs a series handed in.

import type { Bar } from '../market/market-types';
import type { DateMode, InstrumentMode, Trade } from './daily-types';
import type { LimitUpPattern } from './limit-up-types';

/** The position carries over from day to day; the only mode there is. */
export type PositionMode = 'free';

export type TrainingKind = 'limit-up';

export interface IntradayTrainingConfig {
  instrumentMode: InstrumentMode;
  instrumentCode?: string;
  dateMode: DateMode;
  /** First training day wanted, YYYY-MM-DD; the event's day for a limit-up training. */
  startDate?: string;
  /** Consecutive trading days; creation writes the number actually found. */
  trainingDays: number;
  /** Yuan, base position included. */
  initialCash: number;
  /** Yuan of base position bought at the start; creation clamps it to 0..initialCash. */
  initialPositionValue: number;
  allowT0: boolean;
  commissionRate: number;
  minCommission: number;
  /** Charged on SELL. */
  stampDutyRate: number;
  hideDate: boolean;
  hideInstrument: boolean;
  positionMode: PositionMode;
  /** Absent for a plain intraday training. */
  trainingKind?: TrainingKind;
  limitUpPattern?: LimitUpPattern;
}

export type IntradaySessionStatus = 'active' | 'day-ended' | 'completed';

export interface IntradaySession {
  id: string;
  instrumentCode: string;
  config: IntradayTrainingConfig;
  /** 1-minute bars of every training day, ascending; dates read "YYYY-MM-DD HH:MM". */
  minuteBars: Bar[];
  /** Daily bars for the reference chart and the previous close. */
  dailyReferenceBars: Bar[];
  /** Training days, ascending, each once. */
  tradingDates: string[];
  currentDayIndex: number;
  /** Last revealed minute; orders fill at its close. */
  currentBarIndex: number;
  /** Yuan, unrounded. */
  cash: number;
  longQuantity: number;
  /** Buy fees included; 0 when flat. */
  longAveragePrice: number;
  /** Bought on the current day; not sellable before the next day under T+1. */
  todayBoughtQuantity: number;
  initialQuantity: number;
  initialPositionPrice: number;
  initialCashAfterPosition: number;
  dayStartEquity: number;
  /** BUY and SELL only; barIndex points into minuteBars. */
  trades: Trade[];
  daySummaries: DaySummary[];
  status: IntradaySessionStatus;
  createdAt: string;
  updatedAt: string;
  /** Limit-up sessions: the event's day, set after creation. */
  eventDate?: string;
  /** Limit-up sessions: the event's kind, set after creation. */
  limitUpPattern?: LimitUpPattern;
}

export interface DaySummary {
  /** YYYY-MM-DD. */
  date: string;
  startEquity: number;
  endEquity: number;
  dailyPnl: number;
  /** Gain over only keeping the base position, counted from the start of the session. */
  relativeToHold: number;
  tradeCount: number;
}
