// Small stored records for the records and analytics tests: plain values with only what the
// dashboard reads set to something meaningful.

import { defaultTrainingConfig } from '../../engine/daily-config';
import { emptyPosition } from '../../engine/daily-session';
import type { Trade, TrainingSession, TrainingSummary } from '../../engine/daily-types';
import { defaultIntradayConfig } from '../../engine/intraday-config';
import type { DaySummary, IntradaySession } from '../../engine/intraday-types';
import { defaultLimitUpConfig } from '../../engine/limit-up-config';
import type { Instrument } from '../../market/market-types';

export function instrument(code: string, name: string): Instrument {
  return { code, name, market: 'SH', industry: '银行', listedDate: '2010-01-01', status: 'listed' };
}

export function blindSession(
  id: string,
  overrides: Partial<TrainingSession> = {},
): TrainingSession {
  return {
    id,
    instrumentCode: '600000',
    config: { ...defaultTrainingConfig },
    startIndex: 220,
    currentIndex: 250,
    endIndex: 519,
    cash: 1_000_000,
    position: emptyPosition(),
    trades: [],
    annotations: [],
    equityCurve: [],
    status: 'active',
    createdAt: '2026-03-04T05:06:07.000Z',
    updatedAt: '2026-03-04T06:00:00.000Z',
    ...overrides,
  };
}

export function summary(
  sessionId: string,
  overrides: Partial<TrainingSummary> = {},
): TrainingSummary {
  return {
    sessionId,
    instrumentCode: '600000',
    startDate: '2020-01-02',
    endDate: '2021-03-04',
    initialCash: 1_000_000,
    finalEquity: 1_100_000,
    returnRate: 10,
    maxDrawdown: 4,
    winRate: 50,
    tradeCount: 4,
    completedAt: '2026-03-05T00:00:00.000Z',
    ...overrides,
  };
}

export function day(date: string, endEquity: number, dailyPnl: number): DaySummary {
  return {
    date,
    startEquity: endEquity - dailyPnl,
    endEquity,
    dailyPnl,
    relativeToHold: 0,
    tradeCount: 1,
  };
}

export function sale(realizedPnl: number): Trade {
  return {
    id: `t${realizedPnl}`,
    sessionId: 's',
    barIndex: 0,
    date: '2024-03-04 10:00',
    action: 'SELL',
    price: 10,
    quantity: 100,
    fee: 5,
    realizedPnl,
  };
}

/** A session whose equity is `cash` plus `longQuantity` shares at `close`. */
export function intradaySession(
  id: string,
  {
    cash = 1_000_000,
    longQuantity = 0,
    close = 10,
    limitUp = false,
    ...overrides
  }: Partial<IntradaySession> & { close?: number; limitUp?: boolean } = {},
): IntradaySession {
  return {
    id,
    instrumentCode: '000001',
    config: { ...(limitUp ? defaultLimitUpConfig : defaultIntradayConfig) },
    minuteBars: [
      { date: '2024-03-04 09:30', open: close, high: close, low: close, close, volume: 100 },
    ],
    dailyReferenceBars: [],
    tradingDates: ['2024-03-04', '2024-03-05', '2024-03-06'],
    currentDayIndex: 0,
    currentBarIndex: 0,
    cash,
    longQuantity,
    longAveragePrice: 0,
    todayBoughtQuantity: 0,
    initialQuantity: 0,
    initialPositionPrice: close,
    initialCashAfterPosition: 1_000_000,
    dayStartEquity: 1_000_000,
    trades: [],
    daySummaries: [],
    status: 'active',
    createdAt: '2026-04-01T01:02:03.000Z',
    updatedAt: '2026-04-02T01:02:03.000Z',
    ...overrides,
  };
}
