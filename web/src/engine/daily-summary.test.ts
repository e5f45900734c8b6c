import { describe, expect, it } from 'vitest';
import type { TradeAction } from '../market/market-types';
import type { EquityPoint, Trade } from './daily-types';
import { executeOrder } from './daily-orders';
import { advanceBar, finishSession } from './daily-stepping';
import { maxDrawdownPercent, summarizeSession } from './daily-summary';
import { dailyFixture } from '../testing/daily.fixtures';
import { deepFreeze } from '../testing/deep-freeze';
import { fixedEnv } from '../testing/fixed-env';

const env = fixedEnv();

const curve = (equities: readonly number[]): EquityPoint[] =>
  equities.map((equity, i) => ({ barIndex: i, date: '', equity, returnRate: 0 }));

const trade = (action: TradeAction, realizedPnl: number): Trade => ({
  id: action,
  sessionId: 's',
  barIndex: 0,
  date: '2024-01-01',
  action,
  price: 10,
  quantity: 100,
  fee: 5,
  realizedPnl,
});

describe('maxDrawdownPercent', () => {
  it.each([
    ['a fall from a later peak', [1_000_000, 900_000, 1_100_000, 990_000], 10],
    ['a curve that only falls, counted from the initial cash', [950_000, 900_000, 920_000], 10],
    ['a curve that only rises', [1_000_000, 1_050_000, 1_200_000], 0],
    ['several points of one bar count', [1_000_000, 800_000, 1_000_000], 20],
    ['an empty curve', [], 0],
  ])('%s', (_label, equities, expected) => {
    expect(maxDrawdownPercent(curve(equities), 1_000_000)).toBeCloseTo(expected, 9);
  });

  it('is 0 while the peak is not positive', () => {
    expect(maxDrawdownPercent(curve([0, -5]), 0)).toBe(0);
  });
});

describe('summarizeSession', () => {
  it('values open shares at the current close and counts every trade', () => {
    const { session, bars } = dailyFixture([10, 12, 13, 14]);
    const bought = executeOrder(session, bars, { action: 'BUY', quantity: 1000 }, env).session;
    const finished = deepFreeze(finishSession(advanceBar(bought, bars, env), bars, env));
    const summary = summarizeSession(finished, bars, fixedEnv([0.5], Date.UTC(2026, 1, 3)));
    expect(summary).toEqual({
      sessionId: session.id,
      instrumentCode: '600000',
      startDate: bars[0].date,
      endDate: bars[1].date,
      initialCash: 1_000_000,
      finalEquity: 1_000_000 - 10_005 + 12_000,
      returnRate: expect.closeTo(0.1995, 9),
      maxDrawdown: expect.closeTo(0.0005, 9),
      winRate: 0,
      tradeCount: 1,
      completedAt: '2026-02-03T00:00:00.000Z',
    });
  });

  it('counts wins among SELL and COVER only; a result of exactly 0 is no win', () => {
    const { session, bars } = dailyFixture([10, 10]);
    const trades = [
      trade('BUY', 0),
      trade('SELL', 50),
      trade('SELL', -20),
      trade('SHORT', 0),
      trade('COVER', 0),
    ];
    const summary = summarizeSession({ ...session, trades }, bars, env);
    expect(summary.winRate).toBeCloseTo(100 / 3, 9);
    expect(summary.tradeCount).toBe(5);
  });

  it('counts no win for a break-even cover whose float result is a hair above 0', () => {
    const { session, bars } = dailyFixture([10, 9.95, 9.95], { allowShort: true });
    const shorted = executeOrder(session, bars, { action: 'SHORT', quantity: 100 }, env).session;
    const covered = executeOrder(
      advanceBar(shorted, bars, env),
      bars,
      { action: 'COVER', quantity: 100 },
      env,
    );
    // (10.00 − 9.95) × 100 − 5.00 is 0 in decimals
    expect(covered.session.trades[1].realizedPnl).toBeCloseTo(0, 9);
    expect(summarizeSession(covered.session, bars, env).winRate).toBe(0);
  });

  it('gives zero rates for an initial cash of 0', () => {
    const { session, bars } = dailyFixture([10, 10], { initialCash: 0 });
    const summary = summarizeSession(session, bars, env);
    expect([summary.returnRate, summary.maxDrawdown, summary.winRate]).toEqual([0, 0, 0]);
  });
});
