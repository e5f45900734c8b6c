import { describe, expect, it } from 'vitest';
import { dayProgressPercent, lastBarIndexOfDay } from './intraday-day-range';
import { continueToNextDay, endTradingDay } from './intraday-days';
import { executeIntradayOrder } from './intraday-orders';
import { advanceDailyBar, nextMinuteBar } from './intraday-stepping';
import type { IntradaySession } from './intraday-types';
import { deepFreeze } from '../testing/deep-freeze';
import { fixedEnv } from '../testing/fixed-env';
import { intradayFixture } from '../testing/intraday.fixtures';

const env = fixedEnv();
const later = fixedEnv([0.5], Date.UTC(2026, 5, 1));

const steps = (session: IntradaySession, count: number): IntradaySession => {
  let current = session;
  for (let i = 0; i < count; i++) current = nextMinuteBar(current, env);
  return current;
};

const ramp = (count: number, from: number): number[] =>
  Array.from({ length: count }, (_, i) => Math.round((from + i * 0.01) * 100) / 100);

describe('nextMinuteBar', () => {
  it('moves one minute within the day', () => {
    const session = intradayFixture([[10, 11, 12], [13]]);
    const next = nextMinuteBar(session, later);
    expect(next).toMatchObject({
      currentBarIndex: 1,
      status: 'active',
      updatedAt: '2026-06-01T00:00:00.000Z',
    });
  });

  it('ends a day that is not the last on its last minute, and completes the last day', () => {
    const session = intradayFixture([
      [10, 11],
      [13, 14],
    ]);
    const ended = steps(session, 2);
    expect(ended).toMatchObject({ status: 'day-ended', currentBarIndex: 1 });
    expect(ended.daySummaries.map((d) => d.date)).toEqual(['2024-03-04']);
    expect(nextMinuteBar(ended, env)).toBe(ended);
    const second = continueToNextDay(ended, env).session;
    const completed = steps(second, 2);
    expect(completed).toMatchObject({ status: 'completed', currentBarIndex: 3 });
    expect(nextMinuteBar(completed, env)).toBe(completed);
  });
});

describe('endTradingDay', () => {
  it('values the day at the minute where it ends, and the next day starts from that equity', () => {
    const session = intradayFixture([ramp(241, 10), ramp(241, 11)], {
      initialPositionValue: 100_000,
    });
    const at100 = steps(session, 99);
    expect(at100.currentBarIndex).toBe(99);
    const ended = endTradingDay(at100, env);
    const price = 10.99;
    const summary = ended.daySummaries[0];
    expect(summary).toEqual({
      date: '2024-03-04',
      startEquity: 1_000_000,
      endEquity: expect.closeTo(1_000_000 + 10_000 * (price - 10), 6),
      dailyPnl: expect.closeTo(10_000 * (price - 10), 6),
      relativeToHold: 0,
      tradeCount: 0,
    });
    const next = continueToNextDay(ended, env);
    expect(next.ok).toBe(true);
    expect(next.session.dayStartEquity).toBe(summary.endEquity);
    expect(next.session.currentBarIndex).toBe(241);
  });

  it('counts the day’s trades and measures the gain over the initial cash without a base', () => {
    const session = intradayFixture([[10, 12], [12]]);
    const bought = executeIntradayOrder(
      nextMinuteBar(
        executeIntradayOrder(session, { action: 'BUY', quantity: 1000 }, env).session,
        env,
      ),
      { action: 'BUY', quantity: 100 },
      env,
    ).session;
    const ended = endTradingDay(bought, env);
    expect(ended.daySummaries[0]).toMatchObject({
      tradeCount: 2,
      relativeToHold: ended.daySummaries[0].endEquity - 1_000_000,
    });
    expect(ended.daySummaries[0].endEquity).toBeCloseTo(1_000_000 - 10_005 - 1205 + 1100 * 12, 9);
  });

  it('replaces an earlier summary of the same day', () => {
    const session = intradayFixture([[10, 11], [12]]);
    const first = endTradingDay(session, env);
    const again = endTradingDay({ ...first, status: 'active', currentBarIndex: 1 }, env);
    expect(again.daySummaries).toHaveLength(1);
    expect(again.daySummaries[0].endEquity).toBe(1_000_000);
  });

  it('answers a session that is not active unchanged', () => {
    const ended = endTradingDay(intradayFixture([[10], [11]]), env);
    expect(endTradingDay(ended, env)).toBe(ended);
  });
});

describe('continueToNextDay', () => {
  it('refuses an active session', () => {
    const session = intradayFixture([[10], [11]]);
    expect(continueToNextDay(session, env)).toEqual({
      ok: false,
      message: '当前交易日尚未结束',
      session,
    });
  });

  it('opens the next day at its first minute and unlocks yesterday’s purchases', () => {
    const session = intradayFixture([
      [10, 10],
      [11, 12],
    ]);
    const bought = executeIntradayOrder(session, { action: 'BUY', quantity: 100 }, env).session;
    const result = continueToNextDay(endTradingDay(bought, env), later);
    expect(result).toMatchObject({ ok: true, message: '已进入下一交易日，昨日买入数量现已可卖' });
    expect(result.session).toMatchObject({
      currentDayIndex: 1,
      currentBarIndex: 2,
      todayBoughtQuantity: 0,
      status: 'active',
      updatedAt: '2026-06-01T00:00:00.000Z',
    });
  });

  it('refuses when the next day has no minutes', () => {
    const session = intradayFixture([[10], [11]]);
    const broken: IntradaySession = {
      ...endTradingDay(session, env),
      minuteBars: session.minuteBars.slice(0, 1),
    };
    expect(continueToNextDay(broken, env)).toEqual({
      ok: false,
      message: '下一交易日行情不可用',
      session: broken,
    });
  });
});

describe('advanceDailyBar', () => {
  it('reveals the rest of the day, summarises it at the last close and opens the next day', () => {
    const session = intradayFixture(
      [
        [10, 11, 12, 13],
        [14, 15],
      ],
      { initialPositionValue: 10_000 },
    );
    const result = advanceDailyBar(nextMinuteBar(session, env), env);
    expect(result.ok).toBe(true);
    expect(result.message).toBe('已推进一根日K，进入下一交易日');
    expect(result.session).toMatchObject({
      currentDayIndex: 1,
      currentBarIndex: 4,
      status: 'active',
    });
    expect(result.session.daySummaries[0]).toMatchObject({
      date: '2024-03-04',
      endEquity: 1_003_000,
    });
    expect(result.session.dayStartEquity).toBe(1_003_000);
  });

  it('completes the session on the last day', () => {
    const session = intradayFixture([[10, 11, 12]]);
    const result = advanceDailyBar(session, env);
    expect(result).toMatchObject({ ok: true, message: '已推进最后一根日K，全部训练日已完成' });
    expect(result.session).toMatchObject({ status: 'completed', currentBarIndex: 2 });
  });

  it('answers the failure of the next day with the ended version', () => {
    const session = intradayFixture([[10, 11], [12]]);
    const broken: IntradaySession = { ...session, minuteBars: session.minuteBars.slice(0, 2) };
    const result = advanceDailyBar(broken, env);
    expect(result).toMatchObject({ ok: false, message: '下一交易日行情不可用' });
    expect(result.session).toMatchObject({ status: 'day-ended', currentBarIndex: 1 });
  });

  it.each(['day-ended', 'completed'] as const)('refuses a %s session', (status) => {
    const session: IntradaySession = { ...intradayFixture([[10], [11]]), status };
    expect(advanceDailyBar(session, env)).toEqual({
      ok: false,
      message: '请先进入可训练的交易日',
      session,
    });
  });

  it('works on frozen sessions', () => {
    const session = deepFreeze(intradayFixture([[10, 11], [12, 13], [14]]));
    const snapshot = structuredClone(session);
    const second = deepFreeze(advanceDailyBar(session, env).session);
    const third = advanceDailyBar(deepFreeze(nextMinuteBar(second, env)), env);
    expect(third.session.currentDayIndex).toBe(2);
    expect(session).toEqual(snapshot);
  });
});

describe('day range and progress', () => {
  const session = intradayFixture([ramp(241, 10), [11], [12, 12]]);

  it.each([
    [0, 0],
    [120, 50],
    [240, 100],
  ])('a day of 241 minutes at minute index %i is %d %', (index, percent) => {
    expect(dayProgressPercent({ ...session, currentBarIndex: index })).toBeCloseTo(percent, 12);
    expect(lastBarIndexOfDay({ ...session, currentBarIndex: index })).toBe(240);
  });

  it('keeps an exact half percent exact, so the header rounds it up', () => {
    // 138 of 240 minutes is 57.5 %; divided first, it came out as 57.49999999999999.
    expect(dayProgressPercent({ ...session, currentBarIndex: 138 })).toBe(57.5);
  });

  it('gives 0 for a day of a single minute', () => {
    const single: IntradaySession = { ...session, currentDayIndex: 1, currentBarIndex: 241 };
    expect(dayProgressPercent(single)).toBe(0);
    expect(lastBarIndexOfDay(single)).toBe(241);
  });

  it('answers the current minute when it does not belong to the current day', () => {
    const stray: IntradaySession = { ...session, currentDayIndex: 2, currentBarIndex: 10 };
    expect(lastBarIndexOfDay(stray)).toBe(10);
  });
});
