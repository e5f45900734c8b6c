import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../../api/api-error';
import { defaultTrainingConfig } from '../../engine/daily-config';
import { createTrainingSession } from '../../engine/daily-session';
import type { TrainingConfig, TrainingSession } from '../../engine/daily-types';
import { defaultIntradayConfig } from '../../engine/intraday-config';
import type { IntradaySession, IntradayTrainingConfig } from '../../engine/intraday-types';
import { defaultLimitUpConfig } from '../../engine/limit-up-config';
import type { Bar, Instrument } from '../../market/market-types';
import { bar, dailyBars, flatDailyBars, flatMinuteDay } from '../../testing/bar-factory';
import { fixedEnv } from '../../testing/fixed-env';
import { addCalendarDays } from '../../market/date-text';
import { mapWithConcurrency, shuffled } from './concurrency';
import { startDaily } from './daily-starter';
import { startIntraday } from './intraday-starter';
import { limitUpLookbackDays, limitUpTrainingDays, startLimitUp } from './limit-up-starter';
import { resumeDaily, resumeIntraday } from './resume';
import type { BarFetcher, StarterContext } from './starter-context';

const TODAY = '2026-12-15';
const NOW = Date.UTC(2026, 11, 15, 8);

function instrument(
  code: string,
  name = `股票${code}`,
  status: Instrument['status'] = 'listed',
): Instrument {
  return { code, name, market: 'SH', industry: '银行', listedDate: '2000-01-01', status };
}

type Request = { code: string; period: string; start: string; end: string };

/** A service that answers bars per code and period from the tables given, filtered to the range. */
function service(
  daily: Record<string, Bar[]>,
  minutes: Record<string, Bar[]> = {},
  failing: string[] = [],
) {
  const requests: Request[] = [];
  const fetchBars: BarFetcher = async (code, period, start, end) => {
    requests.push({ code, period, start, end });
    if (failing.includes(code)) throw new ApiError('请求失败：500', { status: 500 });
    const series = (period === 'day' ? daily : minutes)[code] ?? [];
    return series.filter(
      (entry) => entry.date.slice(0, 10) >= start && entry.date.slice(0, 10) <= end,
    );
  };
  return { fetchBars: vi.fn(fetchBars), requests };
}

function context(
  fetchBars: BarFetcher,
  instruments: Instrument[],
  extra: Partial<StarterContext> = {},
): StarterContext {
  return {
    instruments,
    dataStatus: '',
    fetchBars,
    cachedBars: () => undefined,
    rememberBars: vi.fn(),
    importedBars: () => undefined,
    env: fixedEnv([0], NOW),
    ...extra,
  };
}

/** `count` complete-or-not minute days from 2026-03-02 (weekdays skipped for simplicity: every day). */
function minuteDays(first: string, counts: number[], close = 10): Bar[] {
  return counts.flatMap((count, index) =>
    flatMinuteDay(addCalendarDays(first, index), count, close),
  );
}

describe('startDaily', () => {
  const config: TrainingConfig = { ...defaultTrainingConfig, historyDays: 220, trainingDays: 10 };

  it.each([
    [240, false],
    [241, true],
  ])('with %i bars for a history of 220 succeeds: %s', async (count, ok) => {
    const { fetchBars } = service({ '600000': flatDailyBars(count, 10, '2020-01-01') });
    const outcome = await startDaily(config, context(fetchBars, [instrument('600000')]));
    expect(outcome.ok).toBe(ok);
    if (!outcome.ok) expect(outcome.message).toBe('该股票可用行情不足，无法创建训练。');
  });

  it.each([
    ['the status text', '联网行情暂无股票列表', '联网行情暂无股票列表'],
    ['its own text without one', '', '联网行情股票列表不可用，请先配置商业行情服务。'],
  ])('with no instrument to choose alerts %s', async (_name, dataStatus, message) => {
    const outcome = await startDaily(config, context(service({}).fetchBars, [], { dataStatus }));
    expect(outcome).toEqual({ ok: false, message });
  });

  it.each<[string, Partial<TrainingConfig>, string]>([
    [
      'a specified range to its end date',
      { dateMode: 'specified', startDate: '2021-01-04', endDate: '2021-06-30' },
      '2021-06-30',
    ],
    [
      'a random start to today, whatever end an earlier choice left',
      { dateMode: 'random', endDate: '2019-01-01' },
      TODAY,
    ],
  ])('fetches %s', async (_name, overrides, end) => {
    const { fetchBars, requests } = service({ '600000': flatDailyBars(600, 10, '2019-01-01') });
    await startDaily({ ...config, ...overrides }, context(fetchBars, [instrument('600000')]));
    expect(requests).toEqual([{ code: '600000', period: 'day', start: '1990-12-19', end }]);
  });

  it('keeps the fetched series for the run and answers the session on the chosen code', async () => {
    const bars = flatDailyBars(300, 10, '2020-01-01');
    const { fetchBars } = service({ '600001': bars });
    const rememberBars = vi.fn();
    const outcome = await startDaily(
      { ...config, instrumentMode: 'specified', instrumentCode: '600001' },
      context(fetchBars, [instrument('600000'), instrument('600001')], { rememberBars }),
    );
    expect(outcome.ok && outcome.session.instrumentCode).toBe('600001');
    expect(rememberBars).toHaveBeenCalledWith('600001', bars);
  });

  it.each<[string, Partial<TrainingConfig>, boolean]>([
    ['a random start', {}, true],
    // 214 bars up to the end date, as a request for that range would answer: too few for 220.
    ['a chosen range that ends early', { dateMode: 'specified', endDate: '2020-08-01' }, false],
  ])(
    'makes %s on the imported series of the code, without asking the service',
    async (_name, overrides, ok) => {
      const imported = flatDailyBars(300, 20, '2020-01-01');
      const { fetchBars } = service({ '600000': flatDailyBars(600, 10, '2019-01-01') });
      const rememberBars = vi.fn();
      const outcome = await startDaily(
        { ...config, ...overrides },
        context(fetchBars, [instrument('600000')], {
          rememberBars,
          importedBars: (code) => (code === '600000' ? imported : undefined),
        }),
      );
      expect(outcome.ok).toBe(ok);
      if (outcome.ok) expect(outcome.session.historyStartDate).toBe('2020-01-01');
      else expect(outcome.message).toBe('该股票可用行情不足，无法创建训练。');
      expect(fetchBars).not.toHaveBeenCalled();
      expect(rememberBars).not.toHaveBeenCalled();
    },
  );

  it.each([
    ['its message', new ApiError('登录已过期', { status: 401 }), '登录已过期'],
    ['the fallback text', new Error(''), '联网行情读取失败'],
  ])('shows a failed fetch with %s', async (_name, error, message) => {
    const fetchBars: BarFetcher = async () => {
      throw error;
    };
    expect(await startDaily(config, context(fetchBars, [instrument('600000')]))).toEqual({
      ok: false,
      message,
    });
  });
});

describe('startIntraday', () => {
  const config: IntradayTrainingConfig = { ...defaultIntradayConfig, trainingDays: 10 };
  const daily = flatDailyBars(400, 10, '2025-06-01');

  it('trains over as many complete days as there are, never across an incomplete one', async () => {
    const minutes = minuteDays('2026-03-02', [240, 234, 235, 240, 240, 240, 240]);
    const { fetchBars } = service({ '600000': daily }, { '600000': minutes });
    const outcome = await startIntraday(config, context(fetchBars, [instrument('600000')]));
    expect(outcome.ok && outcome.session.tradingDates).toEqual([
      '2026-03-02',
      '2026-03-04',
      '2026-03-05',
      '2026-03-06',
      '2026-03-07',
      '2026-03-08',
    ]);
  });

  it('counts a minute answered twice once, so a half day padded by repeats is not complete', async () => {
    const halfDay = flatMinuteDay('2026-03-02', 120);
    const minutes = [...halfDay, ...halfDay, ...minuteDays('2026-03-03', [240])].sort((a, b) =>
      a.date < b.date ? -1 : a.date > b.date ? 1 : 0,
    );
    const { fetchBars } = service({ '600000': daily }, { '600000': minutes });
    const outcome = await startIntraday(config, context(fetchBars, [instrument('600000')]));
    expect(outcome.ok && outcome.session.tradingDates).toEqual(['2026-03-03']);
  });

  it('keeps up to 260 daily bars before the first training day as the reference', async () => {
    const minutes = minuteDays('2026-03-02', [240]);
    const { fetchBars } = service({ '600000': daily }, { '600000': minutes });
    const outcome = await startIntraday(
      { ...config, trainingDays: 1 },
      context(fetchBars, [instrument('600000')]),
    );
    if (!outcome.ok) throw new Error(outcome.message);
    const reference = outcome.session.dailyReferenceBars;
    expect(reference.at(-1)?.date).toBe('2026-03-02');
    expect(reference).toHaveLength(261);
  });

  it.each<
    [string, Record<string, Bar[]>, Record<string, Bar[]>, Partial<IntradayTrainingConfig>, string]
  >([
    [
      'too little history',
      { '600000': flatDailyBars(130, 10, '2025-10-01') },
      {},
      {},
      '该股票历史行情不足，无法创建连续分时训练',
    ],
    [
      'no real minutes',
      { '600000': daily },
      { '600000': [bar('2026-03-02 09:30', 10), bar('2026-03-02 09:35', 10)] },
      {},
      '行情服务未返回真实1分钟数据，请稍后重试',
    ],
    [
      'no complete day',
      { '600000': daily },
      { '600000': minuteDays('2026-03-02', [100, 200]) },
      {},
      '当前行情源没有可用的完整分时交易日，请稍后重试',
    ],
  ])('refuses %s', async (_name, dailyTable, minuteTable, overrides, message) => {
    const { fetchBars } = service(dailyTable, minuteTable);
    expect(
      await startIntraday({ ...config, ...overrides }, context(fetchBars, [instrument('600000')])),
    ).toEqual({ ok: false, message });
  });

  it('refuses a start from which fewer complete days remain than the training needs', async () => {
    // A source that answers its whole minute history, whatever range was asked for.
    const fetchBars: BarFetcher = async (_code, period) =>
      period === 'day' ? daily : minuteDays('2026-03-02', [240, 240]);
    const outcome = await startIntraday(
      { ...config, dateMode: 'specified', startDate: '2026-03-03', trainingDays: 2 },
      context(fetchBars, [instrument('600000')]),
    );
    expect(outcome).toEqual({
      ok: false,
      message: '当前分钟行情支持2026-03-02至2026-03-03，请调整开始日期',
    });
  });

  it.each<[string, Bar[], string]>([
    [
      'names the minute days it holds',
      minuteDays('2026-03-02', [240, 240, 240]),
      '当前分钟行情支持2026-03-02至2026-03-04，请调整开始日期',
    ],
    ['without any minutes still blames the service', [], '行情服务未返回真实1分钟数据，请稍后重试'],
  ])('for a start after the last minute day, a service %s', async (_name, minutes, message) => {
    const { fetchBars } = service({ '600000': daily }, { '600000': minutes });
    const outcome = await startIntraday(
      { ...config, dateMode: 'specified', startDate: '2026-03-10', trainingDays: 2 },
      context(fetchBars, [instrument('600000')]),
    );
    expect(outcome).toEqual({ ok: false, message });
  });

  it('asks for daily bars up to today and minutes from the default first day up to the last daily bar', async () => {
    const { fetchBars, requests } = service({ '600000': flatDailyBars(400, 10, '2015-01-01') }, {});
    await startIntraday(config, context(fetchBars, [instrument('600000')]));
    expect(requests.map((r) => [r.period, r.start, r.end])).toEqual([
      ['day', '1990-12-19', TODAY],
      ['minute1', '2026-01-05', addCalendarDays('2015-01-01', 399)],
    ]);
  });
});

describe('startLimitUp', () => {
  /** Daily bars with a 10 % board on each of the given day offsets, ending yesterday. */
  function boardSeries(first: string, count: number, boards: number[]): Bar[] {
    let close = 10;
    return Array.from({ length: count }, (_, index) => {
      close = boards.includes(index) ? Math.round(close * 110) / 100 : close;
      return bar(addCalendarDays(first, index), close, { high: close });
    });
  }
  const first = addCalendarDays(TODAY, -200);
  const boardIndex = 150;
  const eventDay = addCalendarDays(first, boardIndex);

  it.each([
    [undefined, 1],
    [0, 1],
    [2.5, 3],
    [45, 30],
  ])('trains %s days as %i', (value, days) => {
    expect(limitUpTrainingDays(value)).toBe(days);
  });

  it.each([
    [30, 135],
    [5, 120],
  ])('looks back for %i days over %i calendar days', (days, lookback) => {
    expect(limitUpLookbackDays(days)).toBe(lookback);
  });

  it.each([
    ['a risk-warning name', instrument('600000', '*ST 海航')],
    ['a delisted instrument', instrument('600000', '正常', 'delisted')],
  ])('refuses %s in specified mode without asking the service', async (_name, only) => {
    const { fetchBars } = service({});
    const outcome = await startLimitUp(
      { ...defaultLimitUpConfig, instrumentMode: 'specified', instrumentCode: '600000' },
      context(fetchBars, [only]),
    );
    expect(outcome).toEqual({ ok: false, message: '请选择一只正常上市的非ST股票' });
    expect(fetchBars).not.toHaveBeenCalled();
  });

  it('finds an event, trains from its day and marks the session with it', async () => {
    const series = boardSeries(first, 200, [boardIndex]);
    const minutes = minuteDays(eventDay, [240, 240, 240]);
    const { fetchBars } = service({ '600000': series }, { '600000': minutes });
    const outcome = await startLimitUp(
      { ...defaultLimitUpConfig, trainingDays: 2 },
      context(fetchBars, [instrument('600000')]),
    );
    if (!outcome.ok) throw new Error(outcome.message);
    expect(outcome.session).toMatchObject({
      eventDate: eventDay,
      limitUpPattern: 'first-board',
      tradingDates: [eventDay, addCalendarDays(eventDay, 1)],
    });
    expect(outcome.session.config).toMatchObject({
      trainingKind: 'limit-up',
      startDate: eventDay,
      trainingDays: 2,
    });
    expect(outcome.session.dailyReferenceBars.at(-1)?.date).toBe(addCalendarDays(eventDay, 1));
  });

  it('judges the first days of the search window against the days before it', async () => {
    // Boards on the window's first two days: the first is a first board, the second a consecutive one.
    const windowStart = addCalendarDays(TODAY, -limitUpLookbackDays(1));
    const atStart = 200 - limitUpLookbackDays(1);
    const series = boardSeries(first, 200, [atStart, atStart + 1]);
    const minutes = minuteDays(windowStart, [240, 240]);
    const { fetchBars } = service({ '600000': series }, { '600000': minutes });
    const outcome = await startLimitUp(
      { ...defaultLimitUpConfig, trainingDays: 1, limitUpPattern: 'first-board' },
      context(fetchBars, [instrument('600000')]),
    );
    if (!outcome.ok) throw new Error(outcome.message);
    expect(outcome.session).toMatchObject({
      eventDate: windowStart,
      limitUpPattern: 'first-board',
    });
  });

  it('scans at most 100 candidates, 8 at a time, and a failing instrument does not stop it', async () => {
    const instruments = Array.from({ length: 130 }, (_, index) =>
      instrument(String(600000 + index)),
    );
    let inFlight = 0;
    let most = 0;
    const codes: string[] = [];
    const fetchBars: BarFetcher = async (code, period) => {
      if (period !== 'day') return [];
      codes.push(code);
      inFlight += 1;
      most = Math.max(most, inFlight);
      await new Promise((resolve) => setTimeout(resolve, 1));
      inFlight -= 1;
      if (code === '600003') throw new Error('boom');
      return [];
    };
    const outcome = await startLimitUp(
      defaultLimitUpConfig,
      context(fetchBars, [...instruments, instrument('600999', 'ST 退市')]),
    );
    expect(outcome).toEqual({
      ok: false,
      message: '本次随机扫描没有找到可训练的涨停事件，请再试一次',
    });
    expect(codes).toHaveLength(100);
    expect(codes).not.toContain('600999');
    expect(most).toBe(8);
  });

  it('tries at most 24 events, skipping those without enough complete days after them', async () => {
    const boards = Array.from({ length: 30 }, (_, index) => 100 + index * 3);
    const series = boardSeries(first, 200, boards);
    let minuteRequests = 0;
    // Only the event's own day is complete, but the training wants two days.
    const fetchBars: BarFetcher = async (_code, period, start, end) => {
      if (period === 'day')
        return series.filter((entry) => entry.date >= start && entry.date <= end);
      minuteRequests += 1;
      return minuteDays(addCalendarDays(start, 2), [240]);
    };
    const outcome = await startLimitUp(
      { ...defaultLimitUpConfig, trainingDays: 2 },
      context(fetchBars, [instrument('600000')]),
    );
    expect(outcome).toEqual({
      ok: false,
      message: '找到了涨停事件，但没有连续2个完整交易日的1分钟行情，请缩短天数或更换标的',
    });
    expect(minuteRequests).toBe(24);
  });

  it('skips an event whose own daily bar the full history lacks', async () => {
    const series = boardSeries(first, 200, [boardIndex]);
    let dayRequests = 0;
    const fetchBars: BarFetcher = async (_code, period, start, end) => {
      if (period === 'minute1') return minuteDays(eventDay, [240]);
      dayRequests += 1;
      const range = series.filter((entry) => entry.date >= start && entry.date <= end);
      return dayRequests === 1 ? range : range.filter((entry) => entry.date !== eventDay);
    };
    const outcome = await startLimitUp(
      { ...defaultLimitUpConfig, trainingDays: 1 },
      context(fetchBars, [instrument('600000')]),
    );
    expect(outcome).toEqual({
      ok: false,
      message: '找到了涨停事件，但没有连续1个完整交易日的1分钟行情，请缩短天数或更换标的',
    });
  });
});

describe('resumeDaily', () => {
  const bars = flatDailyBars(300, 10, '2020-01-01');
  const session = createTrainingSession(
    '600000',
    bars,
    { ...defaultTrainingConfig, historyDays: 50, trainingDays: 100 },
    fixedEnv(),
  );

  it('reuses a series in memory that covers the session, without a request', async () => {
    const { fetchBars } = service({});
    expect(await resumeDaily(session, context(fetchBars, [], { cachedBars: () => bars }))).toEqual({
      ok: true,
      session,
    });
    expect(fetchBars).not.toHaveBeenCalled();
  });

  it('fetches again when the series in memory is too short, and alerts when the answer is short too', async () => {
    const short = bars.slice(0, session.endIndex);
    const { fetchBars, requests } = service({ '600000': short });
    const outcome = await resumeDaily(session, context(fetchBars, [], { cachedBars: () => short }));
    expect(outcome).toEqual({ ok: false, message: '联网行情读取失败' });
    expect(requests).toEqual([{ code: '600000', period: 'day', start: '1990-12-19', end: TODAY }]);
  });

  it.each([
    [
      'too short',
      bars.slice(0, 120),
      '导入的 600000 行情只有 120 根K线，这条训练需要 226 根，无法继续；请重新导入完整的行情',
    ],
    [
      'from another first day, with its dates shown',
      bars.slice(5),
      '导入的 600000 行情从 2020-01-06 开始，这条训练的行情从 2020-01-01 开始，无法继续；请重新导入完整的行情',
      { config: { ...session.config, hideDate: false } },
    ],
    [
      'from another first day, with its dates hidden',
      bars.slice(5),
      '导入的 600000 行情开始得比这条训练的行情晚，无法继续；请重新导入完整的行情',
    ],
    [
      'from an earlier first day, with its dates hidden',
      [...flatDailyBars(5, 10, '2019-12-27'), ...bars],
      '导入的 600000 行情开始得比这条训练的行情早，无法继续；请重新导入完整的行情',
    ],
    [
      'from another first day, finished with its dates hidden',
      bars.slice(5),
      '导入的 600000 行情从 2020-01-06 开始，这条训练的行情从 2020-01-01 开始，无法继续；请重新导入完整的行情',
      { status: 'completed' as const },
    ],
    [
      'empty',
      [],
      '导入的 600000 行情只有 0 根K线，这条训练需要 226 根，无法继续；请重新导入完整的行情',
    ],
  ])(
    'says why an imported series that is %s cannot continue the session, without fetching',
    async (_label, imported, message, change: Partial<TrainingSession> = {}) => {
      const { fetchBars } = service({ '600000': bars });
      const outcome = await resumeDaily(
        { ...session, ...change },
        context(fetchBars, [], { cachedBars: () => imported, importedBars: () => imported }),
      );
      expect(outcome).toEqual({ ok: false, message });
      expect(fetchBars).not.toHaveBeenCalled();
    },
  );

  it('continues on an imported series that covers the session', async () => {
    const { fetchBars } = service({});
    expect(
      await resumeDaily(session, context(fetchBars, [], { importedBars: () => bars })),
    ).toEqual({ ok: true, session });
  });

  it('fetches the range an older session was made on instead of trusting the series in memory', async () => {
    const { historyStartDate: _, ...older } = createTrainingSession(
      '600000',
      bars.slice(100),
      { ...defaultTrainingConfig, historyDays: 50, trainingDays: 100, startDate: '2020-04-10' },
      fixedEnv(),
    );
    const { fetchBars, requests } = service({ '600000': bars });
    const outcome = await resumeDaily(older, context(fetchBars, [], { cachedBars: () => bars }));
    expect(outcome.ok).toBe(true);
    expect(requests).toEqual([{ code: '600000', period: 'day', start: '2020-04-10', end: TODAY }]);
  });

  it('continues on a series the service now answers with earlier days, from the first day it was made on', async () => {
    const longer = [...flatDailyBars(30, 9, '2019-12-02'), ...bars];
    const { fetchBars } = service({ '600000': longer });
    const rememberBars = vi.fn();
    const outcome = await resumeDaily(session, context(fetchBars, [], { rememberBars }));
    expect(outcome).toEqual({ ok: true, session });
    expect(rememberBars).toHaveBeenCalledWith('600000', bars);
  });

  it('fetches a series that starts on another first day again', async () => {
    const { fetchBars } = service({ '600000': bars });
    const outcome = await resumeDaily(
      session,
      context(fetchBars, [], { cachedBars: () => bars.slice(5) }),
    );
    expect(outcome.ok).toBe(true);
    expect(fetchBars).toHaveBeenCalledTimes(1);
  });
});

describe('resumeIntraday', () => {
  const fiveMinute = (day: string, times: string[]) =>
    times.map((time, index) => bar(`${day} ${time}`, 10 + index / 100));

  function oldSession(overrides: Partial<IntradaySession> = {}): IntradaySession {
    const minuteBars = [
      ...fiveMinute('2026-03-02', ['09:35', '09:40', '10:05', '10:10']),
      ...fiveMinute('2026-03-03', ['09:35', '09:40']),
    ];
    return {
      id: 'old',
      instrumentCode: '600000',
      config: { ...defaultIntradayConfig, positionMode: 'free', trainingDays: 2 },
      minuteBars,
      dailyReferenceBars: dailyBars([10, 10]),
      tradingDates: ['2026-03-02', '2026-03-03'],
      currentDayIndex: 0,
      currentBarIndex: 2,
      cash: 1_000_000,
      longQuantity: 100,
      longAveragePrice: 10,
      todayBoughtQuantity: 100,
      initialQuantity: 0,
      initialPositionPrice: 10,
      initialCashAfterPosition: 1_000_000,
      dayStartEquity: 1_000_000,
      trades: [
        {
          id: 't',
          sessionId: 'old',
          barIndex: 2,
          date: '2026-03-02 10:05',
          action: 'BUY',
          price: 10,
          quantity: 100,
          fee: 5,
          realizedPnl: 0,
        },
      ],
      daySummaries: [],
      status: 'active',
      createdAt: '2026-03-01T00:00:00.000Z',
      updatedAt: '2026-03-01T00:00:00.000Z',
      ...overrides,
    };
  }

  it('only switches to a session on real minutes in the free mode', async () => {
    const session = { ...oldSession(), minuteBars: flatMinuteDay('2026-03-02', 240) };
    const { fetchBars } = service({});
    expect(await resumeIntraday(session, context(fetchBars, []))).toEqual({
      ok: true,
      session,
      changed: false,
    });
  });

  it('moves an old position mode to the free one with a plain flag', async () => {
    const session = {
      ...oldSession(),
      minuteBars: flatMinuteDay('2026-03-02', 240),
      config: {
        ...oldSession().config,
        positionMode: 'locked' as never,
        allowT0: undefined as never,
      },
    };
    const outcome = await resumeIntraday(session, context(service({}).fetchBars, []));
    expect(outcome.ok && outcome.session.config).toMatchObject({
      positionMode: 'free',
      allowT0: false,
    });
    expect(outcome.changed).toBe(true);
  });

  it('upgrades 5-minute bars: the current bar at 10:05 and the trade made then keep pointing at 10:05', async () => {
    const minutes = minuteDays('2026-03-02', [240, 240]);
    const { fetchBars } = service({}, { '600000': minutes });
    const outcome = await resumeIntraday(oldSession(), context(fetchBars, []));
    if (!outcome.ok) throw new Error(outcome.message);
    const { session } = outcome;
    expect(session.minuteBars[session.currentBarIndex].date).toBe('2026-03-02 10:05');
    expect(session.minuteBars[session.trades[0].barIndex].date).toBe('2026-03-02 10:05');
    expect(session.cash).toBe(1_000_000);
  });

  it('keeps the 10:05 position and trade when the 1-minute source writes its seconds', async () => {
    const minutes = minuteDays('2026-03-02', [240, 240]).map((entry) => ({
      ...entry,
      date: `${entry.date}:00`,
    }));
    const { fetchBars } = service({}, { '600000': minutes });
    const outcome = await resumeIntraday(oldSession(), context(fetchBars, []));
    if (!outcome.ok) throw new Error(outcome.message);
    const { session } = outcome;
    expect(session.minuteBars[session.currentBarIndex].date).toBe('2026-03-02 10:05:00');
    expect(session.minuteBars[session.trades[0].barIndex].date).toBe('2026-03-02 10:05:00');
  });

  it('keeps one bar of a minute the 1-minute source answers twice', async () => {
    const minutes = minuteDays('2026-03-02', [240, 240]);
    const { fetchBars } = service({}, { '600000': minutes.flatMap((entry) => [entry, entry]) });
    const outcome = await resumeIntraday(oldSession(), context(fetchBars, []));
    if (!outcome.ok) throw new Error(outcome.message);
    expect(outcome.session.minuteBars).toEqual(minutes);
  });

  it('puts a 1-minute reply that lists its days out of order in time order before placing the position', async () => {
    const first = flatMinuteDay('2026-03-02', 240);
    const second = flatMinuteDay('2026-03-03', 240);
    const { fetchBars } = service({}, { '600000': [...second, ...first] });
    const outcome = await resumeIntraday(
      oldSession({ currentDayIndex: 1, currentBarIndex: 5 }),
      context(fetchBars, []),
    );
    if (!outcome.ok) throw new Error(outcome.message);
    const { session } = outcome;
    expect(session.minuteBars).toEqual([...first, ...second]);
    expect(session.minuteBars[session.currentBarIndex].date).toBe('2026-03-03 09:40');
    expect(session.minuteBars[session.trades[0].barIndex].date).toBe('2026-03-02 10:05');
  });

  it('takes the position on the current trading day when the stored bar lies elsewhere', async () => {
    const minutes = minuteDays('2026-03-02', [240, 240]);
    const { fetchBars } = service({}, { '600000': minutes });
    const outcome = await resumeIntraday(
      oldSession({ currentDayIndex: 1, currentBarIndex: 99 }),
      context(fetchBars, []),
    );
    if (!outcome.ok) throw new Error(outcome.message);
    expect(outcome.session.minuteBars[outcome.session.currentBarIndex].date).toBe(
      '2026-03-03 09:30',
    );
  });

  it.each([
    ['the current day', ['2026-03-03'], 0, 'active', false],
    ['only a day still to play', ['2026-03-02'], 0, 'active', true],
    ['the day on screen of a finished session', ['2026-03-02'], 1, 'completed', false],
    ['only a day already played', ['2026-03-03'], 1, 'active', true],
  ] as const)(
    'upgrades only when the 1-minute source still holds the day on screen: missing %s',
    async (_, days, currentDayIndex, status, ok) => {
      const minutes = days.flatMap((day) => flatMinuteDay(day, 240));
      const { fetchBars } = service({}, { '600000': minutes });
      const stored = oldSession({ currentDayIndex, currentBarIndex: currentDayIndex * 4, status });
      const outcome = await resumeIntraday(stored, context(fetchBars, []));
      expect(outcome.ok).toBe(ok);
      if (!outcome.ok) {
        expect(outcome.message).toBe(
          '这条旧训练使用5分钟数据，当前1分钟行情源已无法覆盖其日期，请新建一条分时训练',
        );
        return;
      }
      const { session } = outcome;
      expect(session.minuteBars[session.currentBarIndex].date.slice(0, 10)).toBe(
        session.tradingDates[session.currentDayIndex],
      );
    },
  );

  it('keeps the accounts, summaries and status of a finished session and points a trade of a day the reply lacks at the new current minute', async () => {
    const summary = {
      date: '2026-03-02',
      startEquity: 1_000_000,
      endEquity: 999_995,
      dailyPnl: -5,
      relativeToHold: -5,
      tradeCount: 1,
    };
    const stored = oldSession({
      currentDayIndex: 1,
      currentBarIndex: 5,
      status: 'completed',
      cash: 998_995,
      daySummaries: [summary, { ...summary, date: '2026-03-03', startEquity: 999_995 }],
    });
    const { fetchBars } = service({}, { '600000': flatMinuteDay('2026-03-03', 240) });
    const outcome = await resumeIntraday(stored, context(fetchBars, []));
    if (!outcome.ok) throw new Error(outcome.message);
    const { session } = outcome;
    const { currentBarIndex } = session;
    expect(session.minuteBars[currentBarIndex].date).toBe('2026-03-03 09:40');
    expect(session).toEqual({
      ...stored,
      minuteBars: flatMinuteDay('2026-03-03', 240),
      currentBarIndex,
      trades: [{ ...stored.trades[0], barIndex: currentBarIndex }],
      updatedAt: session.updatedAt,
    });
  });

  it('alerts when the 1-minute source no longer covers the old days', async () => {
    expect(await resumeIntraday(oldSession(), context(service({}).fetchBars, []))).toEqual({
      ok: false,
      message: '这条旧训练使用5分钟数据，当前1分钟行情源已无法覆盖其日期，请新建一条分时训练',
    });
  });
});

describe('mapWithConcurrency and shuffled', () => {
  it('answers the non-empty results in the order the tasks finished', async () => {
    const results = await mapWithConcurrency([30, 10, 20, 0], 2, async (ms) => {
      await new Promise((resolve) => setTimeout(resolve, ms));
      return ms === 0 ? undefined : ms;
    });
    expect(results).toEqual([10, 30, 20]);
  });

  it('shuffles a copy, Fisher–Yates with the given random source', () => {
    const items = [1, 2, 3, 4];
    expect(shuffled(items, () => 0)).toEqual([2, 3, 4, 1]);
    expect(items).toEqual([1, 2, 3, 4]);
  });
});
