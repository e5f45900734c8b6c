import { describe, expect, it } from 'vitest';
import type { OrderResult } from './daily-types';
import { continueToNextDay, endTradingDay } from './intraday-days';
import { executeIntradayOrder } from './intraday-orders';
import { sellableQuantity } from './intraday-queries';
import type { IntradaySession } from './intraday-types';
import { deepFreeze } from '../testing/deep-freeze';
import { fixedEnv } from '../testing/fixed-env';
import { intradayFixture } from '../testing/intraday.fixtures';

const env = fixedEnv();

function filled(result: OrderResult<IntradaySession>): IntradaySession {
  expect(result.message).toBe('委托已按当前分时收盘价成交');
  expect(result.ok).toBe(true);
  return result.session;
}

function nextDay(session: IntradaySession): IntradaySession {
  const result = continueToNextDay(endTradingDay(session, env), env);
  expect(result.ok).toBe(true);
  return result.session;
}

describe('executeIntradayOrder refusals, in their order of checks', () => {
  const session = intradayFixture([[10, 10], [10]], { initialCash: 1004.99 });

  it.each<[string, IntradaySession, number, string]>([
    ['a day-ended session', { ...session, status: 'day-ended' }, 150, '请先进入可交易时段'],
    ['a completed session', { ...session, status: 'completed' }, 100, '请先进入可交易时段'],
    ['a quantity of 150', session, 150, '委托数量必须是100股的正整数倍'],
    ['a quantity of NaN', session, Number.NaN, '委托数量必须是100股的正整数倍'],
    ['a quantity of 0', session, 0, '委托数量必须是100股的正整数倍'],
    [
      'a bad quantity before a missing minute',
      { ...session, currentBarIndex: 9 },
      150,
      '委托数量必须是100股的正整数倍',
    ],
    ['a missing minute', { ...session, currentBarIndex: 9 }, 100, '当前分时行情不可用'],
    ['a BUY beyond the cash', session, 100, '可用资金不足'],
  ])('refuses %s', (_label, given, quantity, message) => {
    const result = executeIntradayOrder(given, { action: 'BUY', quantity });
    expect(result).toEqual({ ok: false, message, session: given });
  });

  it('refuses a SELL beyond the sellable shares', () => {
    expect(executeIntradayOrder(session, { action: 'SELL', quantity: 100 }).message).toBe(
      '可卖数量不足（受T+1限制）',
    );
  });
});

describe('executeIntradayOrder accounting', () => {
  it('puts the buy fee into the average cost and deducts both fees from the sale', () => {
    const start = intradayFixture([[10], [10.1]]);
    const bought = filled(executeIntradayOrder(start, { action: 'BUY', quantity: 1000 }, env));
    expect(bought.cash).toBe(1_000_000 - 10_005);
    expect(bought.longAveragePrice).toBeCloseTo(10.005, 12);
    expect(bought).toMatchObject({ longQuantity: 1000, todayBoughtQuantity: 1000 });
    expect(bought.trades[0]).toMatchObject({
      sessionId: start.id,
      barIndex: 0,
      date: '2024-03-04 09:30',
      action: 'BUY',
      price: 10,
      quantity: 1000,
      fee: 5,
      realizedPnl: 0,
    });

    const sold = filled(
      executeIntradayOrder(nextDay(bought), { action: 'SELL', quantity: 1000 }, env),
    );
    expect(sold.cash).toBeCloseTo(1_000_000 - 10_005 + 10_089.95, 9);
    expect(sold.trades[1]).toMatchObject({ action: 'SELL', barIndex: 1, fee: 10.05, price: 10.1 });
    expect(sold.trades[1].realizedPnl).toBeCloseTo(84.95, 9);
    expect(sold).toMatchObject({ longQuantity: 0, longAveragePrice: 0, todayBoughtQuantity: 0 });
  });

  it('treats any action other than BUY as a SELL', () => {
    const start = intradayFixture([[10]], { initialPositionValue: 1000 });
    const sold = filled(executeIntradayOrder(start, { action: 'COVER', quantity: 100 }, env));
    expect(sold.trades[0].action).toBe('SELL');
    expect(sold.longQuantity).toBe(0);
  });
});

describe('intraday T+1', () => {
  it('sells the base position at once but today’s purchases only the next day', () => {
    const start = intradayFixture([[10, 10], [10]], { initialPositionValue: 10_000 });
    const bought = filled(executeIntradayOrder(start, { action: 'BUY', quantity: 100 }, env));
    expect(executeIntradayOrder(bought, { action: 'SELL', quantity: 1100 }).message).toBe(
      '可卖数量不足（受T+1限制）',
    );
    const partly = filled(executeIntradayOrder(bought, { action: 'SELL', quantity: 1000 }, env));
    // a sale never lowers today's purchases
    expect(partly).toMatchObject({ longQuantity: 100, todayBoughtQuantity: 100 });
    expect(sellableQuantity(partly)).toBe(0);
    filled(executeIntradayOrder(nextDay(partly), { action: 'SELL', quantity: 100 }, env));
  });

  it('lets T+0 sell the same day', () => {
    const start = intradayFixture([[10]], { allowT0: true });
    filled(
      executeIntradayOrder(
        filled(executeIntradayOrder(start, { action: 'BUY', quantity: 100 }, env)),
        { action: 'SELL', quantity: 100 },
        env,
      ),
    );
  });

  it('works on frozen sessions', () => {
    const start = deepFreeze(intradayFixture([[10, 11], [12]], { initialPositionValue: 5000 }));
    const snapshot = structuredClone(start);
    const bought = deepFreeze(
      filled(executeIntradayOrder(start, { action: 'BUY', quantity: 100 }, env)),
    );
    const next = deepFreeze(nextDay(bought));
    filled(executeIntradayOrder(next, { action: 'SELL', quantity: 600 }, env));
    expect(start).toEqual(snapshot);
  });
});
