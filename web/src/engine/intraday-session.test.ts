import { describe, expect, it } from 'vitest';
import { defaultIntradayConfig } from './intraday-config';
import {
  holdBenchmarkEquity,
  intradayEquity,
  maxBuyQuantity,
  realizedReturnOnSales,
  sellableQuantity,
} from './intraday-queries';
import { createIntradaySession, hasRealMinuteBars } from './intraday-session';
import type { IntradaySession, IntradayTrainingConfig } from './intraday-types';
import { bar, flatMinuteDay } from '../testing/bar-factory';
import { deepFreeze } from '../testing/deep-freeze';
import { FIXED_NOW, fixedEnv } from '../testing/fixed-env';
import { intradayFixture } from '../testing/intraday.fixtures';

const config = (overrides: Partial<IntradayTrainingConfig> = {}): IntradayTrainingConfig => ({
  ...defaultIntradayConfig,
  ...overrides,
});

const days = [
  '2024-01-02',
  '2024-01-03',
  '2024-01-04',
  '2024-01-05',
  '2024-01-08',
  '2024-01-09',
  '2024-01-10',
];

describe('createIntradaySession', () => {
  it('sorts the bars and keeps the first trainingDays days', () => {
    const bars = days.flatMap((day, i) => flatMinuteDay(day, 3, 10 + i)).reverse();
    const daily = deepFreeze([bar('2023-12-29', 9.5)]);
    const session = createIntradaySession('600000', deepFreeze(bars), daily, config(), fixedEnv());
    expect(session.tradingDates).toEqual(days.slice(0, 5));
    expect(session.config.trainingDays).toBe(5);
    expect(session.minuteBars).toHaveLength(15);
    expect(session.minuteBars.map((b) => b.date).slice(0, 2)).toEqual([
      '2024-01-02 09:30',
      '2024-01-02 09:31',
    ]);
    expect(session.dailyReferenceBars).toEqual(daily);
    expect(session.dailyReferenceBars).not.toBe(daily);
    expect(session).toMatchObject({
      currentDayIndex: 0,
      currentBarIndex: 0,
      status: 'active',
      trades: [],
      daySummaries: [],
      createdAt: new Date(FIXED_NOW).toISOString(),
    });
  });

  it('keeps one bar of a minute answered twice, so the minute is played once', () => {
    const bars = [
      bar('2024-01-02 09:31', 10.2),
      bar('2024-01-02 09:30', 10),
      bar('2024-01-02 09:31', 10.3),
      bar('2024-01-03 09:30', 11),
      bar('2024-01-03 09:30', 11.1),
    ];
    const session = createIntradaySession('600000', bars, [], config({ trainingDays: 2 }));
    expect(session.minuteBars.map((b) => [b.date, b.close])).toEqual([
      ['2024-01-02 09:30', 10],
      ['2024-01-02 09:31', 10.2],
      ['2024-01-03 09:30', 11],
    ]);
  });

  it('writes the number of days actually found', () => {
    const bars = days.slice(0, 3).flatMap((day) => flatMinuteDay(day, 2));
    const session = createIntradaySession('600000', bars, [], config({ trainingDays: 5 }));
    expect(session.config.trainingDays).toBe(3);
  });

  it.each([
    ['no bars', [], 5],
    ['trainingDays 0', flatMinuteDay('2024-01-02', 3), 0],
  ])('throws for %s', (_label, bars, trainingDays) => {
    expect(() => createIntradaySession('600000', bars, [], config({ trainingDays }))).toThrow(
      '所选区间没有可用的历史分时行情',
    );
  });

  it.each([
    // value, first open, quantity, cash left, value written back
    [100_000, 12.34, 8100, 900_046, 100_000],
    // 25,000 × 4.40 is exactly 110,000, though 110,000 / 4.4 / 100 is 249.99999999999997
    [110_000, 4.4, 25_000, 890_000, 110_000],
    [14_000, 1.12, 12_500, 986_000, 14_000],
    [2_000_000, 10, 100_000, 0, 1_000_000],
    [-5, 10, 0, 1_000_000, 0],
    [0, 10, 0, 1_000_000, 0],
  ])('buys a base position worth %d at %d', (value, open, quantity, cash, written) => {
    const bars = [bar('2024-01-02 09:30', 99, { open }), bar('2024-01-02 09:31', 99)];
    const session = createIntradaySession(
      '600000',
      bars,
      [],
      config({ initialPositionValue: value }),
    );
    expect(session.initialQuantity).toBe(quantity);
    expect(session.longQuantity).toBe(quantity);
    expect(session.cash).toBeCloseTo(cash, 6);
    expect(session.initialCashAfterPosition).toBe(session.cash);
    expect(session.longAveragePrice).toBe(quantity > 0 ? open : 0);
    expect(session.initialPositionPrice).toBe(open);
    expect(session.dayStartEquity).toBe(1_000_000);
    expect(session.config).toMatchObject({ initialPositionValue: written, positionMode: 'free' });
  });

  it('takes the close as entry price when the open is 0, and buys nothing without a price', () => {
    const byClose = createIntradaySession(
      '600000',
      [bar('2024-01-02 09:30', 20, { open: 0 })],
      [],
      config({ initialPositionValue: 10_000 }),
    );
    expect([byClose.initialPositionPrice, byClose.initialQuantity]).toEqual([20, 500]);
    const none = createIntradaySession(
      '600000',
      [bar('2024-01-02 09:30', 0, { open: 0 })],
      [],
      config({ initialPositionValue: 10_000 }),
    );
    expect([none.initialPositionPrice, none.initialQuantity, none.cash]).toEqual([0, 0, 1_000_000]);
  });

  it('stores allowT0 as a boolean', () => {
    const loose = { ...config(), allowT0: 1 as unknown as boolean };
    expect(
      createIntradaySession('600000', flatMinuteDay('2024-01-02', 2), [], loose).config.allowT0,
    ).toBe(true);
  });
});

describe('hasRealMinuteBars', () => {
  it.each([
    ['two neighbouring minutes', [bar('2024-01-02 09:31', 1), bar('2024-01-02 09:32', 1)], true],
    ['bars five minutes apart', [bar('2024-01-02 09:30', 1), bar('2024-01-02 09:35', 1)], false],
    [
      'a day end and the next day start',
      [bar('2024-01-02 15:00', 1), bar('2024-01-03 09:30', 1)],
      false,
    ],
    // a minute apart in time, but across days: never compared
    [
      'the last minute of a day and midnight',
      [bar('2024-01-02 23:59', 1), bar('2024-01-03 00:00', 1)],
      false,
    ],
    [
      'one real pair among coarse bars',
      [bar('2024-01-02 09:30', 1), bar('2024-01-02 09:35', 1), bar('2024-01-02 09:36', 1)],
      true,
    ],
    ['daily bars', [bar('2024-01-02', 1), bar('2024-01-03', 1)], false],
    ['unreadable dates', [bar('2024-01-02 xx', 1), bar('2024-01-02 yy', 1)], false],
    ['one bar', [bar('2024-01-02 09:31', 1)], false],
    ['no bars', [], false],
  ])('%s → %s', (_label, bars, expected) => {
    expect(hasRealMinuteBars(bars)).toBe(expected);
  });
});

describe('intraday queries', () => {
  it('lets the base position be sold at once and keeps today’s purchases out', () => {
    const session = intradayFixture([[10, 10]], { initialPositionValue: 10_000 });
    const withToday: IntradaySession = { ...session, longQuantity: 1100, todayBoughtQuantity: 100 };
    expect(sellableQuantity(session)).toBe(1000);
    expect(sellableQuantity(withToday)).toBe(1000);
    expect(sellableQuantity({ ...withToday, config: { ...withToday.config, allowT0: true } })).toBe(
      1100,
    );
    expect(sellableQuantity({ ...withToday, longQuantity: 0 })).toBe(0);
  });

  it('values the shares at the current close, or at a given price, 0 included', () => {
    const session = intradayFixture([[10, 12]], { initialPositionValue: 10_000 });
    expect(intradayEquity(session)).toBe(1_000_000);
    expect(intradayEquity(session, 0)).toBe(990_000);
    expect(intradayEquity({ ...session, currentBarIndex: 1 })).toBe(1_002_000);
    expect(intradayEquity({ ...session, currentBarIndex: 7 })).toBe(1_000_000);
    expect(holdBenchmarkEquity(session, 15)).toBe(1_005_000);
  });

  it('keeps the hold benchmark at the initial cash without a base position', () => {
    const session = intradayFixture([[10]]);
    for (const price of [0, 5, 50]) expect(holdBenchmarkEquity(session, price)).toBe(1_000_000);
  });

  it('gives the realised return on the turnover of sales', () => {
    const session = intradayFixture([[10]]);
    const sale = { id: 't', sessionId: session.id, barIndex: 0, date: '2024-03-04 09:30', fee: 5 };
    expect(
      realizedReturnOnSales({
        ...session,
        trades: [
          { ...sale, action: 'BUY', price: 10, quantity: 1000, realizedPnl: 0 },
          { ...sale, action: 'SELL', price: 10.5, quantity: 1000, realizedPnl: 450 },
        ],
      }),
    ).toBeCloseTo(4.285714285714, 9);
    expect(realizedReturnOnSales(session)).toBe(0);
  });

  it.each([
    [1_000_000, 10, 99_900],
    [1005, 10, 100],
    [1004.99, 10, 0],
    [1_000_000, 0, 0],
  ])('offers the largest BUY with %d at a close of %d: %i', (cash, close, quantity) => {
    const session = intradayFixture([[close]], { initialCash: cash });
    expect(maxBuyQuantity(session)).toBe(quantity);
  });

  it('offers nothing without a current minute', () => {
    expect(maxBuyQuantity({ ...intradayFixture([[10]]), currentBarIndex: 3 })).toBe(0);
  });
});
