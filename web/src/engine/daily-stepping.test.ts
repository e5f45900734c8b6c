import { describe, expect, it } from 'vitest';
import type { Bar } from '../market/market-types';
import { executeOrder } from './daily-orders';
import { advanceBar, finishSession } from './daily-stepping';
import type { TradeAction } from '../market/market-types';
import type { RiskOptions, TrainingConfig, TrainingSession } from './daily-types';
import { bar, dailyBars } from '../testing/bar-factory';
import { dailyFixture } from '../testing/daily.fixtures';
import { fixedEnv } from '../testing/fixed-env';

const env = fixedEnv();
const later = fixedEnv([0.5], Date.UTC(2026, 5, 1));

function opened(
  closes: readonly number[],
  action: TradeAction,
  quantity: number,
  risk: RiskOptions,
  overrides: Partial<TrainingConfig> = {},
): { session: TrainingSession; bars: Bar[] } {
  const fixture = dailyFixture(closes, overrides);
  const result = executeOrder(fixture.session, fixture.bars, { action, quantity, ...risk }, env);
  expect(result.ok).toBe(true);
  return { session: result.session, bars: fixture.bars };
}

describe('advanceBar triggers', () => {
  it.each<[string, number[], RiskOptions, number | undefined]>([
    ['take-profit at the close 11.00', [10, 11], { takeProfitPercent: 10, stopLossPercent: 5 }, 11],
    ['stop-loss at the close 9.50', [10, 9.5], { takeProfitPercent: 10, stopLossPercent: 5 }, 9.5],
    ['take-profit at a close exactly at 3.00 × 1.1', [3, 3.3], { takeProfitPercent: 10 }, 3.3],
    [
      'nothing between the triggers',
      [10, 10.9],
      { takeProfitPercent: 10, stopLossPercent: 5 },
      undefined,
    ],
  ])('long: %s', (_label, closes, risk, fill) => {
    const { session, bars } = opened([...closes, closes[1]], 'BUY', 1000, risk);
    const next = advanceBar(session, bars, env);
    if (fill === undefined) {
      expect(next.trades).toHaveLength(1);
      expect(next.position.longQuantity).toBe(1000);
    } else {
      expect(next.trades[1]).toMatchObject({
        action: 'SELL',
        barIndex: 1,
        price: fill,
        quantity: 1000,
      });
      expect(next.position.longQuantity).toBe(0);
    }
    expect(next.equityCurve.at(-1)?.barIndex).toBe(1);
    expect(next.equityCurve.filter((p) => p.barIndex === 1)).toHaveLength(1);
  });

  it('ignores a high beyond the take-profit when the close stays below it', () => {
    const { session } = opened([10, 10, 10], 'BUY', 1000, { takeProfitPercent: 10 });
    const bars = [
      bar('2024-01-01', 10),
      bar('2024-01-02', 10.9, { high: 11.5 }),
      bar('2024-01-03', 10),
    ];
    expect(advanceBar(session, bars, env).trades).toHaveLength(1);
  });

  it.each<[string, number, number | undefined]>([
    ['take-profit at or below 9.00', 9, 9],
    ['stop-loss at or above 10.50', 10.5, 10.5],
    ['nothing in between', 10.2, undefined],
  ])('short: %s', (_label, close, fill) => {
    const risk = { takeProfitPercent: 10, stopLossPercent: 5 };
    const { session, bars } = opened([10, close, close], 'SHORT', 1000, risk, { allowShort: true });
    const next = advanceBar(session, bars, env);
    expect(next.trades.at(-1)?.action).toBe(fill === undefined ? 'SHORT' : 'COVER');
    if (fill !== undefined) expect(next.trades[1].price).toBe(fill);
  });

  it('leaves a short that the cash cannot cover open and tries again on the next step', () => {
    // short 100 at 10 with 100 yuan: cash 1,094.50; at 20 the cover would cost 2,005.00
    const { session, bars } = opened(
      [10, 20, 10.6, 10.6],
      'SHORT',
      100,
      { stopLossPercent: 5 },
      {
        allowShort: true,
        initialCash: 100,
      },
    );
    const stuck = advanceBar(session, bars, env);
    expect(stuck.position.shortQuantity).toBe(100);
    expect(stuck.position.shortStopLossPrice).toBeCloseTo(10.5, 12);
    expect(stuck.trades).toHaveLength(1);
    expect(stuck.equityCurve.at(-1)).toMatchObject({ barIndex: 1, equity: 1094.5 - 2000 });
    const covered = advanceBar(stuck, bars, env);
    expect(covered.trades[1]).toMatchObject({ action: 'COVER', price: 10.6, barIndex: 2 });
    expect(covered.position.shortQuantity).toBe(0);
  });

  it('lets the automatic sale pay for the automatic cover on the same step', () => {
    const fixture = dailyFixture([10, 20, 20], { allowShort: true, initialCash: 1100 });
    const long = executeOrder(
      fixture.session,
      fixture.bars,
      { action: 'BUY', quantity: 100, takeProfitPercent: 50 },
      env,
    );
    const both = executeOrder(
      long.session,
      fixture.bars,
      { action: 'SHORT', quantity: 100, stopLossPercent: 50 },
      env,
    );
    expect(both.session.cash).toBeCloseTo(1100 - 1005 + 994.5, 9);
    const next = advanceBar(both.session, fixture.bars, env);
    expect(next.trades.map((t) => t.action)).toEqual(['BUY', 'SHORT', 'SELL', 'COVER']);
    expect(next.position).toMatchObject({ longQuantity: 0, shortQuantity: 0 });
  });

  it('fills triggers, adds the point and completes on the step onto the last bar', () => {
    const { session, bars } = opened([10, 10, 12], 'BUY', 100, { takeProfitPercent: 10 });
    const middle = advanceBar(session, bars, env);
    expect(middle.status).toBe('active');
    const last = advanceBar(middle, bars, env);
    expect(last.status).toBe('completed');
    expect(last.currentIndex).toBe(2);
    expect(last.trades[1]).toMatchObject({ action: 'SELL', price: 12, barIndex: 2 });
    expect(last.equityCurve.at(-1)?.barIndex).toBe(2);
  });
});

describe('advanceBar bookkeeping', () => {
  it('moves one bar, unlocks today’s shares and adds one point per bar without fills', () => {
    const { session, bars } = opened([10, 11, 12], 'BUY', 100, {});
    const next = advanceBar(session, bars, later);
    expect(next).toMatchObject({
      currentIndex: 1,
      status: 'active',
      updatedAt: '2026-06-01T00:00:00.000Z',
    });
    expect(next.position.todayLongQuantity).toBe(0);
    expect(next.equityCurve.map((p) => [p.barIndex, p.equity])).toEqual([
      [0, 1_000_000],
      [0, 999_995],
      [1, 1_000_095],
    ]);
  });

  it('only finishes again when already on the last bar', () => {
    const { session, bars } = dailyFixture([10, 11]);
    const done = advanceBar(session, bars, env);
    const again = advanceBar(done, bars, later);
    expect(again).toEqual({ ...done, updatedAt: '2026-06-01T00:00:00.000Z' });
  });
});

describe('finishSession', () => {
  it('completes at once, keeps the position and adds a point only when the bar has none', () => {
    const bars = dailyBars([10, 11, 12, 13]);
    const { session } = opened([10, 11, 12, 13], 'BUY', 100, {});
    const finished = finishSession(session, bars, later);
    expect(finished).toMatchObject({
      status: 'completed',
      currentIndex: 0,
      updatedAt: '2026-06-01T00:00:00.000Z',
    });
    expect(finished.position.longQuantity).toBe(100);
    expect(finished.equityCurve).toBe(session.equityCurve);
    const moved = finishSession(advanceBar(session, bars, env), bars, env);
    expect(moved.equityCurve).toHaveLength(3);
    const empty = finishSession({ ...session, equityCurve: [] }, bars, env);
    expect(empty.equityCurve).toEqual([expect.objectContaining({ barIndex: 0, equity: 999_995 })]);
  });
});
