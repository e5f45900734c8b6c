import { describe, expect, it } from 'vitest';
import { executeOrder, maxOrderQuantity } from './daily-orders';
import { advanceBar, finishSession } from './daily-stepping';
import type { TradeAction } from '../market/market-types';
import type { OrderResult, TrainingSession } from './daily-types';
import { dailyFixture } from '../testing/daily.fixtures';
import { deepFreeze } from '../testing/deep-freeze';
import { fixedEnv } from '../testing/fixed-env';

const env = fixedEnv();

function accepted(result: OrderResult): TrainingSession {
  expect(result.message).toBe('委托已成交');
  expect(result.ok).toBe(true);
  return result.session;
}

describe('executeOrder refusals, in their order of checks', () => {
  const closes = [10, 20, 20];

  it('answers "训练已经结束" for a completed session before judging the quantity', () => {
    const { session, bars } = dailyFixture(closes);
    const done: TrainingSession = { ...session, status: 'completed' };
    const result = executeOrder(done, bars, { action: 'BUY', quantity: 150 });
    expect(result).toEqual({ ok: false, message: '训练已经结束', session: done });
    expect(result.session).toBe(done);
  });

  it.each([0, -100, 150, 100.5, Number.NaN, Infinity, 1e300])(
    'refuses the quantity %d',
    (quantity) => {
      const { session, bars } = dailyFixture(closes);
      const result = executeOrder(session, bars, { action: 'BUY', quantity });
      expect(result).toEqual({ ok: false, message: '委托数量必须是 100 股的正整数倍', session });
    },
  );

  it('judges the quantity before the short-selling switch', () => {
    const { session, bars } = dailyFixture(closes);
    expect(executeOrder(session, bars, { action: 'SHORT', quantity: 150 }).message).toBe(
      '委托数量必须是 100 股的正整数倍',
    );
    expect(executeOrder(session, bars, { action: 'SHORT', quantity: 200 }).message).toBe(
      '本次训练未启用卖空',
    );
    expect(executeOrder(session, bars, { action: 'COVER', quantity: 100 }).message).toBe(
      '本次训练未启用卖空',
    );
  });

  it.each<[string, TradeAction, number, string]>([
    ['a BUY beyond the cash', 'BUY', 100, '可用资金不足'],
    ['a SELL without shares', 'SELL', 100, '可卖数量不足（受 T+1 限制）'],
    ['a COVER beyond the short', 'COVER', 100, '空头持仓不足'],
  ])('refuses %s', (_label, action, quantity, message) => {
    const { session, bars } = dailyFixture(closes, { initialCash: 1004.99, allowShort: true });
    const result = executeOrder(session, bars, { action, quantity });
    expect(result).toEqual({ ok: false, message, session });
  });

  it('checks the short holding before the cash of a COVER', () => {
    // short 100 at 10 leaves 1,994.50; a buy of 100 leaves 989.50; at 20 the cover costs 2,005
    const { session, bars } = dailyFixture(closes, { initialCash: 1000, allowShort: true });
    const shorted = accepted(executeOrder(session, bars, { action: 'SHORT', quantity: 100 }, env));
    const bought = accepted(executeOrder(shorted, bars, { action: 'BUY', quantity: 100 }, env));
    expect(bought.cash).toBeCloseTo(989.5, 9);
    const next = advanceBar(bought, bars, env);
    expect(executeOrder(next, bars, { action: 'COVER', quantity: 200 }).message).toBe(
      '空头持仓不足',
    );
    expect(executeOrder(next, bars, { action: 'COVER', quantity: 100 }).message).toBe(
      '可用资金不足',
    );
  });

  it('accepts a SHORT without looking at cash or holdings', () => {
    const { session, bars } = dailyFixture(closes, { initialCash: 0, allowShort: true });
    const shorted = accepted(
      executeOrder(session, bars, { action: 'SHORT', quantity: 10_000 }, env),
    );
    expect(shorted.cash).toBe(100_000 - 75);
  });

  it('refuses a bar without a usable close instead of filling at it', () => {
    const { session, bars } = dailyFixture([Number.NaN, 10]);
    expect(executeOrder(session, bars, { action: 'BUY', quantity: 100 }).ok).toBe(false);
    expect(executeOrder(session, bars.slice(0, 0), { action: 'BUY', quantity: 100 }).message).toBe(
      '当前行情不可用',
    );
  });
});

describe('executeOrder accounting', () => {
  it('buys 100 at 10.00 for 1,005.00 and sells them at 11.00 for 1,094.45 the next day', () => {
    const { session, bars } = dailyFixture([10, 11, 12]);
    const bought = accepted(executeOrder(session, bars, { action: 'BUY', quantity: 100 }, env));
    expect(bought.cash).toBe(1_000_000 - 1005);
    expect(bought.position).toEqual({
      longQuantity: 100,
      longAveragePrice: 10,
      todayLongQuantity: 100,
      shortQuantity: 0,
      shortAveragePrice: 0,
    });
    expect(bought.trades).toEqual([
      {
        id: expect.any(String),
        sessionId: session.id,
        barIndex: 0,
        date: bars[0].date,
        action: 'BUY',
        price: 10,
        quantity: 100,
        fee: 5,
        realizedPnl: 0,
      },
    ]);
    expect(bought.equityCurve.at(-1)).toEqual({
      barIndex: 0,
      date: bars[0].date,
      equity: 999_995,
      returnRate: expect.closeTo(-0.0005, 12),
    });

    const sold = accepted(
      executeOrder(advanceBar(bought, bars, env), bars, { action: 'SELL', quantity: 100 }, env),
    );
    expect(sold.cash).toBeCloseTo(1_000_000 - 1005 + 1094.45, 9);
    expect(sold.trades[1]).toMatchObject({ action: 'SELL', price: 11, fee: 5.55 });
    expect(sold.trades[1].realizedPnl).toBeCloseTo(94.45, 9);
    expect(sold.position).toEqual({
      longQuantity: 0,
      longAveragePrice: 0,
      todayLongQuantity: 0,
      shortQuantity: 0,
      shortAveragePrice: 0,
    });
  });

  it('averages fill prices of successive buys without fees', () => {
    const { session, bars } = dailyFixture([10, 13, 13]);
    const first = accepted(executeOrder(session, bars, { action: 'BUY', quantity: 300 }, env));
    const second = accepted(
      executeOrder(advanceBar(first, bars, env), bars, { action: 'BUY', quantity: 100 }, env),
    );
    expect(second.position.longAveragePrice).toBeCloseTo(10.75, 12);
    expect(second.position.todayLongQuantity).toBe(100);
  });

  it('accepts a BUY that spends the cash exactly, leaving 0', () => {
    const { session, bars } = dailyFixture([10, 10], { initialCash: 1005 });
    expect(accepted(executeOrder(session, bars, { action: 'BUY', quantity: 100 }, env)).cash).toBe(
      0,
    );
  });

  it('shorts and covers with stamp duty on the short and a result net of the cover fee', () => {
    const { session, bars } = dailyFixture([10, 9, 9], { allowShort: true });
    const shorted = accepted(executeOrder(session, bars, { action: 'SHORT', quantity: 1000 }, env));
    expect(shorted.cash).toBeCloseTo(1_000_000 + 10_000 - 10, 9);
    expect(shorted.position).toMatchObject({ shortQuantity: 1000, shortAveragePrice: 10 });
    const covered = accepted(
      executeOrder(advanceBar(shorted, bars, env), bars, { action: 'COVER', quantity: 1000 }, env),
    );
    // 9,000 covered: commission at the 5-yuan minimum, no stamp duty; result (10 − 9) × 1,000 − 5
    expect(covered.trades[1]).toMatchObject({ action: 'COVER', fee: 5, realizedPnl: 995 });
    expect(covered.cash).toBeCloseTo(1_000_000 + 10_000 - 10 - 9005, 9);
    expect(covered.position).toMatchObject({ shortQuantity: 0, shortAveragePrice: 0 });
  });
});

describe('T+1', () => {
  it('keeps shares bought on a bar until the next step', () => {
    const { session, bars } = dailyFixture([10, 10, 10]);
    const bought = accepted(executeOrder(session, bars, { action: 'BUY', quantity: 100 }, env));
    expect(executeOrder(bought, bars, { action: 'SELL', quantity: 100 }).message).toBe(
      '可卖数量不足（受 T+1 限制）',
    );
    expect(maxOrderQuantity(bought, bars[0], 'SELL')).toBe(0);
    const next = advanceBar(bought, bars, env);
    expect(next.position.todayLongQuantity).toBe(0);
    accepted(executeOrder(next, bars, { action: 'SELL', quantity: 100 }, env));
  });

  it('leaves nothing sellable after selling the 300 old shares of 500', () => {
    const { session, bars } = dailyFixture([10, 10, 10]);
    const old = advanceBar(
      accepted(executeOrder(session, bars, { action: 'BUY', quantity: 300 }, env)),
      bars,
      env,
    );
    const both = accepted(executeOrder(old, bars, { action: 'BUY', quantity: 200 }, env));
    const sold = accepted(executeOrder(both, bars, { action: 'SELL', quantity: 300 }, env));
    expect(sold.position).toMatchObject({ longQuantity: 200, todayLongQuantity: 200 });
    expect(maxOrderQuantity(sold, bars[1], 'SELL')).toBe(0);
    expect(executeOrder(sold, bars, { action: 'SELL', quantity: 100 }).ok).toBe(false);
    expect(maxOrderQuantity(advanceBar(sold, bars, env), bars[2], 'SELL')).toBe(200);
  });

  it('lets T+0 sell the same bar, and answers the same text beyond the holding', () => {
    const { session, bars } = dailyFixture([10, 10], { allowT0: true });
    const bought = accepted(executeOrder(session, bars, { action: 'BUY', quantity: 100 }, env));
    expect(executeOrder(bought, bars, { action: 'SELL', quantity: 200 }).message).toBe(
      '可卖数量不足（受 T+1 限制）',
    );
    accepted(executeOrder(bought, bars, { action: 'SELL', quantity: 100 }, env));
  });
});

describe('risk options', () => {
  it('sets long triggers from the fill price', () => {
    const { session, bars } = dailyFixture([10, 10]);
    const bought = accepted(
      executeOrder(
        session,
        bars,
        { action: 'BUY', quantity: 100, takeProfitPercent: 10, stopLossPercent: 5 },
        env,
      ),
    );
    expect(bought.position.longTakeProfitPrice).toBeCloseTo(11, 12);
    expect(bought.position.longStopLossPrice).toBeCloseTo(9.5, 12);
  });

  it('sets short triggers mirrored', () => {
    const { session, bars } = dailyFixture([10, 10], { allowShort: true });
    const shorted = accepted(
      executeOrder(
        session,
        bars,
        { action: 'SHORT', quantity: 100, takeProfitPercent: 10, stopLossPercent: 5 },
        env,
      ),
    );
    expect(shorted.position.shortTakeProfitPrice).toBeCloseTo(9, 12);
    expect(shorted.position.shortStopLossPrice).toBeCloseTo(10.5, 12);
  });

  it.each([undefined, 0, -5, Number.NaN, Infinity])(
    'keeps the earlier trigger for a percent of %d and replaces it for a positive one',
    (percent) => {
      const { session, bars } = dailyFixture([10, 10.5, 10.5]);
      const first = accepted(
        executeOrder(session, bars, { action: 'BUY', quantity: 100, takeProfitPercent: 10 }, env),
      );
      const next = advanceBar(first, bars, env);
      const kept = accepted(
        executeOrder(next, bars, { action: 'BUY', quantity: 100, takeProfitPercent: percent }, env),
      );
      expect(kept.position.longTakeProfitPrice).toBeCloseTo(11, 12);
      expect(kept.position.longStopLossPrice).toBeUndefined();
      const replaced = accepted(
        executeOrder(next, bars, { action: 'BUY', quantity: 100, takeProfitPercent: 5 }, env),
      );
      expect(replaced.position.longTakeProfitPrice).toBeCloseTo(11.025, 12);
    },
  );

  it('removes a side’s triggers when it goes flat, and ignores risk on SELL', () => {
    const { session, bars } = dailyFixture([10, 10, 10]);
    const bought = accepted(
      executeOrder(
        session,
        bars,
        { action: 'BUY', quantity: 200, takeProfitPercent: 50, stopLossPercent: 50 },
        env,
      ),
    );
    const next = advanceBar(bought, bars, env);
    const partly = accepted(
      executeOrder(next, bars, { action: 'SELL', quantity: 100, takeProfitPercent: 1 }, env),
    );
    expect(partly.position.longTakeProfitPrice).toBeCloseTo(15, 12);
    const flat = accepted(executeOrder(partly, bars, { action: 'SELL', quantity: 100 }, env));
    expect(Object.keys(flat.position)).not.toContain('longTakeProfitPrice');
    expect(Object.keys(flat.position)).not.toContain('longStopLossPrice');
  });
});

describe('maxOrderQuantity', () => {
  it('offers 99,900 to buy and 100,000 to short with 1,000,000 at 10', () => {
    const { session, bars } = dailyFixture([10, 10]);
    expect(maxOrderQuantity(session, bars[0], 'BUY')).toBe(99_900);
    expect(maxOrderQuantity(session, bars[0], 'SHORT')).toBe(100_000);
    expect(maxOrderQuantity(session, bars[0], 'COVER')).toBe(0);
  });

  it.each([
    // cash, close: the offered BUY is accepted and one lot more is refused
    [1_000_000, 10],
    [1005, 10],
    [1004.99, 10],
    [1_000_250, 10],
    [1_000_249.99, 10],
    [20_005, 10],
    [21_905.48, 10.95],
    [54_321.09, 3.07],
    [123_456_789.12, 17.15],
    [1_000_000, 0.01],
  ])('offers the largest BUY that the order check accepts (%d at %d)', (cash, close) => {
    const { session, bars } = dailyFixture([close, close], { initialCash: cash });
    const offered = maxOrderQuantity(session, bars[0], 'BUY');
    if (offered > 0)
      accepted(executeOrder(session, bars, { action: 'BUY', quantity: offered }, env));
    expect(executeOrder(session, bars, { action: 'BUY', quantity: offered + 100 }).message).toBe(
      '可用资金不足',
    );
  });

  it('offers no more COVER than the cash pays for: short 1,000 at 10, cash spent, cover at 12', () => {
    const { session, bars } = dailyFixture([10, 10, 12, 12], { allowShort: true });
    const short = accepted(executeOrder(session, bars, { action: 'SHORT', quantity: 1000 }, env));
    const spent = accepted(
      executeOrder(
        short,
        bars,
        { action: 'BUY', quantity: maxOrderQuantity(short, bars[0], 'BUY') },
        env,
      ),
    );
    const later = advanceBar(advanceBar(spent, bars, env), bars, env);
    const offered = maxOrderQuantity(later, bars[2], 'COVER');
    expect(offered).toBeLessThan(1000);
    if (offered > 0)
      accepted(executeOrder(later, bars, { action: 'COVER', quantity: offered }, env));
    expect(executeOrder(later, bars, { action: 'COVER', quantity: offered + 100 }).message).toBe(
      '可用资金不足',
    );
  });

  it('offers the whole short position to cover when the cash pays for it', () => {
    const { session, bars } = dailyFixture([10, 10, 12], { allowShort: true });
    const short = accepted(executeOrder(session, bars, { action: 'SHORT', quantity: 1000 }, env));
    expect(maxOrderQuantity(advanceBar(short, bars, env), bars[1], 'COVER')).toBe(1000);
  });

  it.each([
    // cash, close, shares the cash buys outright: 110,000 / 4.40 = 25,000 exactly, though the
    // double quotient 110,000 / 4.4 / 100 is 249.99999999999997
    [110_000, 4.4, 25_000],
    [14_000, 1.12, 12_500],
    [1_000_000, 10, 100_000],
    [1_000_000, 3, 333_300],
  ])('offers to short every whole lot the cash buys (%d at %d)', (cash, close, quantity) => {
    const { session, bars } = dailyFixture([close, close], { initialCash: cash });
    expect(maxOrderQuantity(session, bars[0], 'SHORT')).toBe(quantity);
  });

  it.each([0, Number.NaN, -1])('offers nothing at a close of %d', (close) => {
    const { session } = dailyFixture([10, 10]);
    const bar = { date: '2024-01-01', open: 1, high: 1, low: 1, close, volume: 0 };
    expect(maxOrderQuantity(session, bar, 'BUY')).toBe(0);
    expect(maxOrderQuantity(session, bar, 'SHORT')).toBe(0);
  });
});

describe('immutability', () => {
  it('orders and steps work on frozen sessions and bars and leave them as they were', () => {
    const { session, bars } = dailyFixture([10, 11, 9, 12], { allowShort: true });
    deepFreeze(bars);
    const frozen = deepFreeze(session);
    const snapshot = structuredClone(frozen);
    let current = accepted(
      executeOrder(frozen, bars, { action: 'BUY', quantity: 100, stopLossPercent: 5 }, env),
    );
    deepFreeze(current);
    current = accepted(
      executeOrder(current, bars, { action: 'SHORT', quantity: 100, stopLossPercent: 5 }, env),
    );
    deepFreeze(current);
    current = advanceBar(deepFreeze(advanceBar(current, bars, env)), bars, env);
    expect(current.trades.map((t) => t.action)).toEqual(['BUY', 'SHORT', 'COVER', 'SELL']);
    const frozenStep = deepFreeze(current);
    expect(advanceBar(advanceBar(frozenStep, bars, env), bars, env).status).toBe('completed');
    expect(finishSession(frozenStep, bars, env).status).toBe('completed');
    expect(frozen).toEqual(snapshot);
  });
});
