import { describe, expect, it } from 'vitest';
import {
  analyticsFigures,
  analyticsRows,
  annualizedReturn,
  FLAT_CURVE,
  intradaySessionStats,
  mean,
  returnCurvePoints,
  type AnalyticsRow,
} from './analytics';
import { blindSession, day, intradaySession, sale, summary } from './records.fixtures';

describe('annualizedReturn', () => {
  it.each([
    [10, 29, undefined, undefined],
    [10, 30, undefined, (1.1 ** (252 / 30) - 1) * 100],
    [10, 252, undefined, 10],
    [0, 40, undefined, 0],
    [-100, 30, undefined, -100],
    [-150, 300, undefined, -100],
    [-100, 29, undefined, undefined],
    [5, 10, 5, (1.05 ** 25.2 - 1) * 100],
    [Number.NaN, 100, undefined, undefined],
    [10, Number.POSITIVE_INFINITY, undefined, undefined],
  ])(
    'a return of %d over %d days (minimum %j) annualises to %j',
    (rate, days, minimum, expected) => {
      const result =
        minimum === undefined
          ? annualizedReturn(rate, days)
          : annualizedReturn(rate, days, minimum);
      if (expected === undefined) expect(result).toBeUndefined();
      else expect(result).toBeCloseTo(expected, 9);
    },
  );
});

describe('mean', () => {
  it.each([
    [[], 0],
    [[1, 2, 3], 2],
    [[1, Number.NaN, 3], 4 / 3],
    [[Number.POSITIVE_INFINITY, 2], 1],
  ])('of %j is %d', (values, expected) => expect(mean(values)).toBeCloseTo(expected, 12));
});

describe('intradaySessionStats', () => {
  it.each([
    {
      name: 'no finished day and no sale',
      session: intradaySession('a', { cash: 900_000, longQuantity: 10_000, close: 12 }),
      returnRate: 2,
      maxDrawdown: 0,
      winRate: 0,
    },
    {
      name: 'finished days, with sales ignored',
      session: intradaySession('b', {
        cash: 1_020_000,
        daySummaries: [
          day('2024-03-04', 1_010_000, 10_000),
          day('2024-03-05', 990_000, -20_000),
          day('2024-03-06', 1_020_000, 30_000),
        ],
        trades: [sale(-1), sale(-2)],
      }),
      returnRate: 2,
      maxDrawdown: (20_000 / 1_010_000) * 100,
      winRate: (2 / 3) * 100,
    },
    {
      name: 'only sales',
      session: intradaySession('c', { trades: [sale(50), sale(-20), sale(10), sale(0)] }),
      returnRate: 0,
      maxDrawdown: 0,
      winRate: 50,
    },
    {
      name: 'an equity below the last day end, appended to the curve',
      session: intradaySession('d', {
        cash: 945_000,
        daySummaries: [day('2024-03-04', 1_050_000, 50_000)],
      }),
      returnRate: -5.5,
      maxDrawdown: 10,
      winRate: 100,
    },
    {
      name: 'no initial cash: the peak and the base start at 1',
      session: intradaySession('e', {
        cash: 3,
        config: { ...intradaySession('x').config, initialCash: 0 },
      }),
      returnRate: 200,
      maxDrawdown: 100,
      winRate: 0,
    },
  ])('$name', ({ session, returnRate, maxDrawdown, winRate }) => {
    const stats = intradaySessionStats(session);
    expect(stats.returnRate).toBeCloseTo(returnRate, 9);
    expect(stats.maxDrawdown).toBeCloseTo(maxDrawdown, 9);
    expect(stats.winRate).toBeCloseTo(winRate, 9);
  });

  it('dates the session by its trading days, the current one capped to the last', () => {
    expect(intradaySessionStats(intradaySession('a', { currentDayIndex: 1 }))).toMatchObject({
      startDate: '2024-03-04',
      endDate: '2024-03-05',
      tradingDays: 3,
    });
    expect(intradaySessionStats(intradaySession('a', { currentDayIndex: 7 })).endDate).toBe(
      '2024-03-06',
    );
    expect(intradaySessionStats(intradaySession('a', { tradingDates: [] }))).toMatchObject({
      startDate: '2026-04-01',
      endDate: '2026-04-02',
      tradingDays: 0,
    });
  });
});

describe('analyticsRows', () => {
  it('takes the finite summaries with the planned length of their sessions, 0 for a deleted one', () => {
    const rows = analyticsRows('blind', {
      sessions: [blindSession('s1', { startIndex: 220, endIndex: 249 }), blindSession('s2')],
      summaries: [
        summary('s1', { returnRate: 4 }),
        summary('gone', { returnRate: 6 }),
        summary('s2', { returnRate: Number.NaN }),
      ],
      intradaySessions: [],
    });
    expect(rows).toEqual([
      { returnRate: 4, maxDrawdown: 4, winRate: 50, tradingDays: 30 },
      { returnRate: 6, maxDrawdown: 4, winRate: 50, tradingDays: 0 },
    ]);
  });

  it('takes the completed sessions of the kind only', () => {
    const intradaySessions = [
      intradaySession('i1', { status: 'completed', cash: 1_010_000 }),
      intradaySession('i2', { status: 'day-ended' }),
      intradaySession('l1', { status: 'completed', limitUp: true, cash: 1_030_000 }),
    ];
    const sources = { sessions: [], summaries: [], intradaySessions };
    expect(analyticsRows('intraday', sources).map((row) => row.returnRate)).toEqual([
      expect.closeTo(1, 9),
    ]);
    expect(analyticsRows('limit-up', sources).map((row) => row.returnRate)).toEqual([
      expect.closeTo(3, 9),
    ]);
  });
});

const row = (
  returnRate: number,
  tradingDays = 10,
  more: Partial<AnalyticsRow> = {},
): AnalyticsRow => ({
  returnRate,
  tradingDays,
  maxDrawdown: 2,
  winRate: 40,
  ...more,
});

describe('analyticsFigures', () => {
  it('averages every row and annualises only the rows of 30 days and more', () => {
    const figures = analyticsFigures([
      row(10, 252, { winRate: 60, maxDrawdown: 6 }),
      row(-4, 29),
      row(2, 20),
    ]);
    expect(figures.averageWinRate).toBeCloseTo(140 / 3, 9);
    expect(figures.averageReturn).toBeCloseTo(8 / 3, 9);
    expect(figures.averageAnnualReturn).toBeCloseTo(10, 9);
    expect(figures.averageDrawdown).toBeCloseTo(10 / 3, 9);
    expect(figures.count).toBe(3);
  });

  it.each([
    ['returns that cancel out', [0.29999999999998916, -0.30000000000000027], 0],
    ['a loss of only a 5-yuan commission on 1,000,000', [-0.0005, 0], -0.00025],
    ['a loss of a cent on 100,000,000', [-1e-8], -1e-8],
  ])('averages %s, %j, to %s', (_, returns, average) => {
    const figures = analyticsFigures(returns.map((rate) => row(rate, 252)));
    expect(figures.averageReturn).toBe(average);
    expect(figures.averageAnnualReturn).toBeCloseTo(average, 12);
    expect(Math.sign(figures.averageAnnualReturn ?? Number.NaN)).toBe(Math.sign(average));
  });

  it('has no annual average when no row is long enough, and zeros without rows', () => {
    expect(analyticsFigures([row(5, 29)]).averageAnnualReturn).toBeUndefined();
    expect(analyticsFigures([])).toEqual({
      averageWinRate: 0,
      averageReturn: 0,
      averageAnnualReturn: undefined,
      averageDrawdown: 0,
      count: 0,
    });
  });
});

describe('returnCurvePoints', () => {
  const parse = (points: string) => points.split(' ').map((pair) => pair.split(',').map(Number));

  it('is the flat line without rows', () => {
    expect(returnCurvePoints([])).toBe(FLAT_CURVE);
  });

  it.each([
    [5, '0,16'],
    [-5, '0,116'],
    [0.5, '0,66'],
    [0, '0,116'],
  ])('draws one row of %d as the single point %j', (rate, points) => {
    expect(returnCurvePoints([row(rate)])).toBe(points);
  });

  it('spreads 12 rows over the width with the lowest on y 116 and the highest on y 16', () => {
    const rates = [-10, -6, -2, 0, 2, 4, 6, 8, 10, 11, 12, 3];
    const points = parse(returnCurvePoints(rates.map((rate) => row(rate))));
    expect(points).toHaveLength(12);
    expect(points.map(([x]) => x)).toEqual(rates.map((_, i) => (i / 11) * 540));
    expect(points[0][1]).toBe(116);
    expect(points[10][1]).toBeCloseTo(16, 9);
    expect(points[3][1]).toBeCloseTo(116 - (10 / 22) * 100, 9);
  });

  it('keeps only the newest 12 rows', () => {
    const rows = [row(-50), ...Array.from({ length: 12 }, (_, i) => row(i))];
    const points = parse(returnCurvePoints(rows));
    expect(points).toHaveLength(12);
    expect(points[0]).toEqual([0, 116]);
    expect(points[11]).toEqual([540, 16]);
  });
});
