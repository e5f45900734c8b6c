import { describe, expect, it } from 'vitest';
import { defaultTrainingConfig } from './daily-config';
import { accountEquity, createTrainingSession, emptyPosition } from './daily-session';
import type { TrainingConfig } from './daily-types';
import { newId } from './ids';
import { bar, dailyBars, flatDailyBars } from '../testing/bar-factory';
import { deepFreeze } from '../testing/deep-freeze';
import { FIXED_NOW, fixedEnv } from '../testing/fixed-env';

const config = (overrides: Partial<TrainingConfig> = {}): TrainingConfig => ({
  ...defaultTrainingConfig,
  ...overrides,
});

describe('createTrainingSession, random dates', () => {
  it.each([
    // n, draw, start, end
    [1000, 0, 220, 520],
    [1000, 0.9999999, 699, 999],
    [1000, 0.5, 460, 760],
    // m = max(220, 400 − 301) = 220: no draw
    [400, 0.9, 220, 399],
    // shorter than historyDays + 2: the history shrinks to n − 2
    [100, 0.7, 98, 99],
    [1, 0.7, 0, 0],
  ])('%i bars, draw %d → start %i, end %i', (n, draw, start, end) => {
    const session = createTrainingSession('600000', flatDailyBars(n), config(), fixedEnv([draw]));
    expect([session.startIndex, session.currentIndex, session.endIndex]).toEqual([
      start,
      start,
      end,
    ]);
  });

  it('treats "specified" without a start date as random', () => {
    const session = createTrainingSession(
      '600000',
      flatDailyBars(1000),
      config({ dateMode: 'specified', endDate: '2020-03-01' }),
      fixedEnv([0]),
    );
    expect([session.startIndex, session.endIndex]).toEqual([220, 520]);
  });
});

describe('createTrainingSession, specified dates', () => {
  // 400 daily bars from 2020-01-01, one per calendar day: index i is day 2020-01-01 + i
  const bars = flatDailyBars(400);
  const day = (index: number): string => bars[index].date;

  it.each([
    ['a range inside the series', day(250), day(300), 250, 300],
    ['a start inside the history window moves to h', day(100), day(300), 220, 300],
    ['a start after the last bar gives h', '2030-01-01', undefined, 220, 399],
    ['an end before the start falls back to start + trainingDays', day(250), day(240), 250, 399],
    ['no end date falls back too', day(230), undefined, 230, 399],
    ['an end after the series ends at the last bar found', day(230), '2099-01-01', 230, 399],
  ])('%s', (_label, startDate, endDate, start, end) => {
    const session = createTrainingSession(
      '600000',
      bars,
      config({ dateMode: 'specified', startDate, endDate, trainingDays: 300 }),
      fixedEnv([0.99]),
    );
    expect([session.startIndex, session.endIndex]).toEqual([start, end]);
  });

  it('caps the fallback end at trainingDays after the start', () => {
    const session = createTrainingSession(
      '600000',
      bars,
      config({ dateMode: 'specified', startDate: day(230), trainingDays: 20 }),
    );
    expect([session.startIndex, session.endIndex]).toEqual([230, 250]);
  });

  it('starts after and ends before dates that fall between bars', () => {
    const gappy = [
      ...flatDailyBars(230, 10, '2000-01-01'),
      bar('2024-01-02', 10),
      bar('2024-01-05', 10),
      bar('2024-01-08', 10),
      bar('2024-01-12', 10),
    ];
    const session = createTrainingSession(
      '600000',
      gappy,
      config({ dateMode: 'specified', startDate: '2024-01-03', endDate: '2024-01-10' }),
    );
    expect([session.startIndex, session.endIndex]).toEqual([231, 232]);
  });
});

describe('a new session', () => {
  it('starts flat at the initial cash with one equity point for the start bar', () => {
    const bars = deepFreeze(dailyBars([...new Array<number>(230).fill(10), 12, 13]));
    const cfg = deepFreeze(config({ initialCash: 500_000 }));
    const session = createTrainingSession('000001', bars, cfg, fixedEnv([0.25]));
    expect(session).toMatchObject({
      instrumentCode: '000001',
      historyStartDate: '2024-01-01',
      cash: 500_000,
      position: emptyPosition(),
      trades: [],
      annotations: [],
      status: 'active',
      createdAt: new Date(FIXED_NOW).toISOString(),
      updatedAt: new Date(FIXED_NOW).toISOString(),
    });
    expect(session.config).toEqual(cfg);
    expect(session.config).not.toBe(cfg);
    expect(session.equityCurve).toEqual([
      { barIndex: 220, date: bars[220].date, equity: 500_000, returnRate: 0 },
    ]);
  });

  it('never lets a non-finite initial cash into the session', () => {
    const session = createTrainingSession(
      '000001',
      flatDailyBars(300),
      config({ initialCash: Number.NaN }),
    );
    expect(session.cash).toBe(0);
    expect(session.equityCurve[0].returnRate).toBe(0);
  });
});

describe('accountEquity', () => {
  it('adds the long shares and subtracts the short shares at the price', () => {
    const position = { ...emptyPosition(), longQuantity: 1000, shortQuantity: 300 };
    expect(accountEquity(50_000, position, 10)).toBe(57_000);
  });
});

describe('newId', () => {
  it('writes the time in base 36, a hyphen and at most 7 random characters', () => {
    expect(newId(fixedEnv([0.5], 1_700_000_000_000))).toBe(`${(1_700_000_000_000).toString(36)}-i`);
    const id = newId(fixedEnv([0.123456789], 36 ** 8));
    expect(id).toMatch(/^100000000-[0-9a-z]{7}$/);
    expect(newId(fixedEnv([0], 35))).toBe('z-');
  });
});
