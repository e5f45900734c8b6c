import { describe, expect, it } from 'vitest';
import { defaultThemeSettings } from '../../theme/theme-settings';
import { defaultTrainingConfig } from '../../engine/daily-config';
import type { TrainingSession } from '../../engine/daily-types';
import type { IntradaySession } from '../../engine/intraday-types';
import { emptyAppState } from './app-state';
import { sanitizeAppState, sanitizeBar } from './sanitize-app-state';
import { bar } from '../../testing/bar-factory';

const storedSession = (fields: Record<string, unknown> = {}) => ({
  id: 's1',
  instrumentCode: '600000',
  config: { ...defaultTrainingConfig },
  startIndex: 220,
  currentIndex: 230,
  endIndex: 520,
  cash: 500_000,
  position: {
    longQuantity: 100,
    longAveragePrice: 9.5,
    todayLongQuantity: 0,
    shortQuantity: 0,
    shortAveragePrice: 0,
  },
  trades: [],
  annotations: [],
  equityCurve: [],
  status: 'active',
  createdAt: '2026-01-01T00:00:00.000Z',
  updatedAt: '2026-01-02T00:00:00.000Z',
  ...fields,
});

const storedIntraday = (fields: Record<string, unknown> = {}) => ({
  id: 'i1',
  instrumentCode: '000001',
  config: { trainingDays: 2, initialCash: 200_000 },
  minuteBars: [bar('2026-01-05 09:30'), bar('2026-01-05 09:31')],
  dailyReferenceBars: [bar('2026-01-02')],
  tradingDates: ['2026-01-05'],
  currentDayIndex: 0,
  currentBarIndex: 1,
  cash: 200_000,
  longQuantity: 0,
  longAveragePrice: 0,
  todayBoughtQuantity: 0,
  initialQuantity: 0,
  initialPositionPrice: 10,
  initialCashAfterPosition: 200_000,
  dayStartEquity: 200_000,
  trades: [],
  daySummaries: [],
  status: 'active',
  createdAt: '2026-01-05T01:30:00.000Z',
  updatedAt: '2026-01-05T01:31:00.000Z',
  ...fields,
});

const storedTrade = {
  id: 't1',
  sessionId: 's1',
  barIndex: 1,
  date: '2020-01-01',
  action: 'BUY',
  price: 10,
  quantity: 100,
  fee: 5,
  realizedPnl: 0,
};

function sessionOf(fields: Record<string, unknown>): TrainingSession | undefined {
  return sanitizeAppState({ sessions: [storedSession(fields)] }).sessions[0];
}

describe('sanitizeAppState: documents', () => {
  it.each([null, 'text', 42, [1, 2]])('reads %j as an empty migrated document', (value) => {
    expect(sanitizeAppState(value)).toEqual({
      ...emptyAppState,
      chartSettingsVersion: 2,
      themeSettings: defaultThemeSettings,
      themeSettingsVersion: 2,
    });
  });

  it('keeps unknown fields unchanged', () => {
    const extra = { nested: [1, { a: 'b' }] };
    expect(
      (sanitizeAppState({ futureField: extra }) as unknown as Record<string, unknown>).futureField,
    ).toEqual(extra);
  });
});

describe('sanitizeAppState: daily sessions', () => {
  it.each<
    [string, Record<string, unknown>, (session: TrainingSession | undefined) => unknown, unknown]
  >([
    [
      'a market prefix is cut from the code',
      { instrumentCode: 'SH600519' },
      (s) => s?.instrumentCode,
      '600519',
    ],
    ['without id the session is dropped', { id: '  ' }, (s) => s, undefined],
    ['without a code the session is dropped', { instrumentCode: 'SH' }, (s) => s, undefined],
    ['status paused is kept', { status: 'paused' }, (s) => s?.status, 'paused'],
    ['another status becomes active', { status: 'archived' }, (s) => s?.status, 'active'],
    ['absent cash is the default cash', { cash: undefined }, (s) => s?.cash, 1_000_000],
    ['null cash is 0', { cash: null }, (s) => s?.cash, 0],
    ['text indices are read as numbers', { currentIndex: '231' }, (s) => s?.currentIndex, 231],
    [
      'historyStartDate keeps only a day',
      { historyStartDate: '1990-12-19T00:00' },
      (s) => s?.historyStartDate,
      '1990-12-19',
    ],
    [
      'historyStartDate that is not a text is left out',
      { historyStartDate: 19901219 },
      (s) => s && 'historyStartDate' in s,
      false,
    ],
    [
      'lists that are not lists become empty',
      { trades: 'x', annotations: null, equityCurve: {} },
      (s) => [s?.trades, s?.annotations, s?.equityCurve],
      [[], [], []],
    ],
    ['unknown session fields are dropped', { secret: 1 }, (s) => s && 'secret' in s, false],
    [
      'a missing timestamp becomes a current ISO time',
      { createdAt: '' },
      (s) => /^\d{4}-\d\d-\d\dT.*Z$/.test(s?.createdAt ?? ''),
      true,
    ],
  ])('%s', (_name, fields, pick, expected) => {
    expect(pick(sessionOf(fields))).toEqual(expected);
  });

  it('fills the configuration from the defaults and keeps stored keys', () => {
    const session = sessionOf({ config: { trainingDays: 50, allowShort: true, custom: 'kept' } });
    expect(session?.config).toEqual({
      ...defaultTrainingConfig,
      trainingDays: 50,
      allowShort: true,
      custom: 'kept',
    });
  });

  it.each([null, 'abc', Number.POSITIVE_INFINITY])(
    'a configured number stored as %j keeps its default',
    (initialCash) => {
      expect(sessionOf({ config: { initialCash } })?.config.initialCash).toBe(1_000_000);
    },
  );

  it('repairs the position and keeps trigger prices only when stored', () => {
    const session = sessionOf({
      position: { longQuantity: '200', longTakeProfitPrice: null, shortStopLossPrice: '12.5' },
    });
    expect(session?.position).toEqual({
      longQuantity: 200,
      longAveragePrice: 0,
      todayLongQuantity: 0,
      shortQuantity: 0,
      shortAveragePrice: 0,
      shortStopLossPrice: 12.5,
    });
  });

  it('keeps trades as stored but drops non-objects and replaces numbers that are not finite', () => {
    const trade = storedTrade;
    const session = sessionOf({ trades: [trade, 'junk', { ...trade, id: 't2', price: null }] });
    expect(session?.trades[0]).toBe(trade);
    expect(session?.trades.map((entry) => [entry.id, entry.price])).toEqual([
      ['t1', 10],
      ['t2', 0],
    ]);
  });

  // The summary's drawdown runs over these equities; one read as 0 would be a fall of 100 %.
  it('reads an equity point without its equity from its return, or drops it', () => {
    const point = (barIndex: number, fields: Record<string, unknown>) => ({
      barIndex,
      date: '2020-01-01',
      equity: 500_000,
      returnRate: 0,
      ...fields,
    });
    const sound = point(220, {});
    const session = sessionOf({
      config: { ...defaultTrainingConfig, initialCash: 500_000 },
      equityCurve: [
        sound,
        point(221, { equity: null, returnRate: -2 }),
        point(222, { equity: undefined, returnRate: undefined }),
        point(223, { equity: 'x', returnRate: null }),
        point(224, { equity: 750_000, returnRate: undefined }),
      ],
    });
    expect(session?.equityCurve[0]).toBe(sound);
    expect(
      session?.equityCurve.map(({ barIndex, equity, returnRate }) => [
        barIndex,
        equity,
        returnRate,
      ]),
    ).toEqual([
      [220, 500_000, 0],
      [221, 490_000, -2],
      [224, 750_000, 50],
    ]);
  });

  it.each([
    ['without a date', undefined],
    ['with a null date', null],
    ['with a number for a date', 20200101],
  ])('gives a trade %s of a daily or an intraday session an empty date text', (_name, date) => {
    const trade = { ...storedTrade, date };
    const state = sanitizeAppState({
      sessions: [storedSession({ trades: [storedTrade, trade] })],
      intradaySessions: [storedIntraday({ trades: [storedTrade, trade] })],
    });
    for (const { trades } of [state.sessions[0], state.intradaySessions[0]]) {
      expect(trades?.[0]).toBe(storedTrade);
      expect(trades?.[1]).toEqual({ ...storedTrade, date: '' });
    }
  });

  it('drops drawings whose points cannot be placed', () => {
    const good = {
      id: 'a1',
      type: 'rect',
      points: [
        { barIndex: 1, price: 2 },
        { barIndex: 3, price: 4 },
      ],
    };
    const bad = {
      id: 'a2',
      type: 'rect',
      points: [
        { barIndex: 1, price: null },
        { barIndex: 3, price: 4 },
      ],
    };
    expect(sessionOf({ annotations: [good, bad, { id: 'a3' }] })?.annotations).toEqual([good]);
  });

  const drawing = (fields: Record<string, unknown>) => ({
    id: 'a1',
    sessionId: 's1',
    type: 'trend',
    color: '#f0d34f',
    points: [
      { barIndex: 1, price: 2 },
      { barIndex: 3, price: 4 },
    ],
    createdAt: '2026-01-01T00:00:00.000Z',
    ...fields,
  });

  it.each([['arrow'], [undefined], [null], ['RECT']])(
    'drops a drawing of the type %j, which the chart cannot draw',
    (type) => {
      const kept = ['trend', 'polyline', 'rect'].map((known, n) =>
        drawing({ id: `a${n}`, type: known }),
      );
      const annotations = sessionOf({
        annotations: [...kept, drawing({ id: 'x', type })],
      })?.annotations;
      expect(annotations).toEqual(kept);
    },
  );

  // The chart selects, moves and deletes drawings by id, and a move of "preview" is never reported.
  it.each<[string, unknown[]]>([
    ['without an id', [drawing({ id: 'a1' }), drawing({ id: undefined })]],
    ['with a blank id', [drawing({ id: 'a1' }), drawing({ id: ' ' })]],
    ['with an id that is no text', [drawing({ id: 'a1' }), drawing({ id: 7 })]],
    ['with the id of an earlier one', [drawing({ id: 'a1' }), drawing({ id: 'a1' })]],
    ['with the id of the preview', [drawing({ id: 'a1' }), drawing({ id: 'preview' })]],
  ])('gives a drawing %s an id of its own, the same at every load', (_name, annotations) => {
    const read = () => sessionOf({ annotations: structuredClone(annotations) })?.annotations ?? [];
    const [first, second] = read();
    expect(first).toEqual(annotations[0]);
    expect(second).toEqual({ ...(annotations[1] as object), id: expect.any(String) });
    expect(second?.id.trim()).not.toBe('');
    expect([first?.id, 'preview']).not.toContain(second?.id);
    expect(read()[1]?.id).toBe(second?.id);
  });

  it('gives damaged drawings ids that no stored drawing holds', () => {
    const stored = [drawing({ id: undefined }), drawing({ id: undefined }), drawing({ id: '' })];
    const first = sessionOf({ annotations: stored })?.annotations ?? [];
    const ids = [...first.map((entry) => entry.id)];
    // Stored again beside drawings that already hold those ids, none of the ids may repeat.
    const again = sessionOf({ annotations: [...stored, ...first] })?.annotations ?? [];
    expect(new Set(again.map((entry) => entry.id)).size).toBe(again.length);
    expect(again.slice(3).map((entry) => entry.id)).toEqual(ids);
  });
});

describe('sanitizeAppState: summaries', () => {
  it('reads every field and drops the rest', () => {
    const [summary] = sanitizeAppState({
      summaries: [
        {
          sessionId: 's1',
          instrumentCode: '600000.SH',
          startDate: 'bad',
          endDate: '2020-02-01',
          returnRate: '3.5',
          extra: 1,
        },
        { sessionId: '', instrumentCode: '600000' },
        { sessionId: 's2', instrumentCode: '' },
      ],
    }).summaries;
    expect(summary).toEqual({
      sessionId: 's1',
      instrumentCode: '600000',
      startDate: '2010-01-01',
      endDate: '2020-02-01',
      initialCash: 1_000_000,
      finalEquity: 1_000_000,
      returnRate: 3.5,
      maxDrawdown: 0,
      winRate: 0,
      tradeCount: 0,
      completedAt: expect.stringMatching(/Z$/),
    });
  });
});

describe('sanitizeAppState: imported instruments', () => {
  it.each([
    [
      { code: '430001' },
      {
        code: '430001',
        market: 'BJ',
        name: '导入股票 430001',
        industry: '未分类',
        listedDate: '2010-01-01',
        status: 'listed',
      },
    ],
    [{ code: '830001', market: 'XX' }, { market: 'BJ' }],
    [{ code: '300750' }, { market: 'SZ' }],
    [
      { code: 'SH600000', market: 'SZ' },
      { code: '600000', market: 'SZ' },
    ],
    [{ code: '600000' }, { market: 'SH' }],
    [
      { code: '600000', status: 'DELISTED', listedDate: '1999-11-10' },
      { status: 'listed', listedDate: '1999-11-10' },
    ],
    [
      { code: '600000', status: 'delisted', name: ' 浦发银行 ' },
      { status: 'delisted', name: '浦发银行' },
    ],
  ])('%j', (stored, expected) => {
    expect(
      sanitizeAppState({ importedInstruments: [stored] }).importedInstruments[0],
    ).toMatchObject(expected);
  });

  it('drops entries without a code and a field that is not a list', () => {
    expect(
      sanitizeAppState({ importedInstruments: [{ name: 'x' }, 'junk'] }).importedInstruments,
    ).toEqual([]);
    expect(
      sanitizeAppState({ importedInstruments: { code: '600000' } }).importedInstruments,
    ).toEqual([]);
  });
});

describe('sanitizeAppState: imported bars', () => {
  it('stores a series under the cleaned key, sorted, with broken bars dropped', () => {
    const { importedBars } = sanitizeAppState({
      importedBars: {
        SH600000: [
          bar('2020-01-03'),
          { ...bar('2020-01-02'), close: 'x' },
          bar('2020-01-01'),
          'junk',
          { ...bar(''), date: '' },
        ],
      },
    });
    expect(Object.keys(importedBars)).toEqual(['600000']);
    expect(importedBars['600000']?.map((entry) => [entry.code, entry.date])).toEqual([
      ['600000', '2020-01-01'],
      ['600000', '2020-01-03'],
    ]);
  });

  it('uses the first bar code under a key without digits and drops empty series', () => {
    const { importedBars } = sanitizeAppState({
      importedBars: {
        mine: [
          { ...bar('2020-01-02'), code: 'SZ000001' },
          { ...bar('2020-01-01'), code: '000001' },
        ],
        empty: [],
        odd: 'x',
      },
    });
    expect(Object.keys(importedBars)).toEqual(['000001']);
    expect(importedBars['000001']?.[0]?.date).toBe('2020-01-01');
  });

  it.each([[[]], ['x'], [null]])('gives an empty map for %j', (value) => {
    expect(sanitizeAppState({ importedBars: value }).importedBars).toEqual({});
  });
});

describe('sanitizeBar', () => {
  it.each([
    [
      'keeps amount when stored',
      { ...bar('2020-01-01'), amount: '12.5' },
      { code: '600000', ...bar('2020-01-01'), amount: 12.5 },
    ],
    [
      'leaves amount out when null',
      { ...bar('2020-01-01'), amount: null },
      { code: '600000', ...bar('2020-01-01') },
    ],
    [
      'reads an unreadable amount as 0',
      { ...bar('2020-01-01'), amount: 'x' },
      { code: '600000', ...bar('2020-01-01'), amount: 0 },
    ],
    [
      'takes its own code first',
      { ...bar('2020-01-01'), code: 'SZ000002' },
      { code: '000002', ...bar('2020-01-01') },
    ],
    ['drops a bar without volume', { ...bar('2020-01-01'), volume: undefined }, undefined],
    ['drops a bar without date', { ...bar('2020-01-01'), date: ' ' }, undefined],
    ['drops a non-object', 'bar', undefined],
  ])('%s', (_name, stored, expected) => {
    expect(sanitizeBar(stored, '600000')).toEqual(expected);
  });
});

describe('sanitizeAppState: chart and theme settings', () => {
  it.each([
    [
      'no version resets the indicators',
      { chartSettings: { indicators: ['MACD', 'KDJ'], macd: { fastPeriod: 5 } } },
      ['MACD'],
      2,
    ],
    [
      'version 0 resets the indicators',
      { chartSettingsVersion: 0, chartSettings: { indicators: ['KDJ'] } },
      ['MACD'],
      2,
    ],
    [
      'version 2 keeps them',
      { chartSettingsVersion: 2, chartSettings: { indicators: ['KDJ'] } },
      ['KDJ'],
      2,
    ],
    [
      'version 1 keeps them and stays 1',
      { chartSettingsVersion: 1, chartSettings: { indicators: [] } },
      [],
      1,
    ],
    [
      'an unreadable version reads as 2',
      { chartSettingsVersion: 'x', chartSettings: { indicators: ['KDJ'] } },
      ['KDJ'],
      2,
    ],
    [
      'a version "0" as text keeps them and reads as 2',
      { chartSettingsVersion: '0', chartSettings: { indicators: ['KDJ'] } },
      ['KDJ'],
      2,
    ],
    [
      'a version false keeps them and reads as 2',
      { chartSettingsVersion: false, chartSettings: { indicators: ['KDJ'] } },
      ['KDJ'],
      2,
    ],
  ])('%s', (_name, stored, indicators, version) => {
    const state = sanitizeAppState(stored);
    expect(state.chartSettings?.indicators).toEqual(indicators);
    expect(state.chartSettingsVersion).toBe(version);
  });

  // Every load writes the document back as it read it, so reading that copy again must change
  // nothing: no setting the first load kept may be lost at the second.
  it.each<[string, Record<string, unknown>]>([
    [
      'chart settings of version "0"',
      { chartSettingsVersion: '0', chartSettings: { indicators: ['KDJ'] } },
    ],
    [
      'chart settings of version false',
      { chartSettingsVersion: false, chartSettings: { indicators: [] } },
    ],
    [
      'chart settings of a blank version',
      { chartSettingsVersion: ' ', chartSettings: { indicators: ['KDJ'] } },
    ],
    [
      'chart settings of version 0',
      { chartSettingsVersion: 0, chartSettings: { indicators: ['KDJ'] } },
    ],
    [
      'chart settings of version -1',
      { chartSettingsVersion: -1, chartSettings: { indicators: ['KDJ'] } },
    ],
    [
      'chart settings of an object version',
      { chartSettingsVersion: {}, chartSettings: { indicators: ['KDJ'] } },
    ],
    [
      'chart settings without a version',
      { chartSettings: { indicators: ['KDJ'], kdj: { period: 'x' } } },
    ],
    ['chart settings that are a list', { chartSettingsVersion: 2, chartSettings: [1, 2] }],
    ['chart settings that are null', { chartSettingsVersion: '1', chartSettings: null }],
    ['a version without chart settings', { chartSettingsVersion: '0' }],
    [
      'a theme of version "2"',
      { themeSettingsVersion: '2', themeSettings: { upColor: '#123456' } },
    ],
    [
      'a theme with damaged colours',
      { themeSettingsVersion: 2, themeSettings: { upColor: 7, x: '#000000' } },
    ],
    ['a theme that is a list', { themeSettingsVersion: 2, themeSettings: ['#123456'] }],
    [
      'damaged dialog preferences',
      {
        trainingPreferences: {
          intraday: { trainingDays: null, initialCash: '5e5', hideDate: 'yes' },
          limitUp: [3],
          intradayShowKdj: 'true',
        },
      },
    ],
    ['preferences that are a list', { trainingPreferences: [{ intraday: {} }] }],
  ])('reads its own copy of %s back unchanged', (_name, stored) => {
    const once = sanitizeAppState(stored);
    expect(sanitizeAppState(JSON.parse(JSON.stringify(once)))).toEqual(once);
  });

  it('keeps the other chart settings and a stored value that is not an object', () => {
    expect(sanitizeAppState({ chartSettings: { macd: { fastPeriod: 5 } } }).chartSettings).toEqual({
      macd: { fastPeriod: 5 },
      indicators: ['MACD'],
    });
    expect(sanitizeAppState({ chartSettings: 'odd' }).chartSettings).toBe('odd');
    expect('chartSettings' in sanitizeAppState({})).toBe(false);
  });

  it.each([
    [
      'version 1',
      { themeSettingsVersion: 1, themeSettings: { upColor: '#123456' } },
      defaultThemeSettings,
    ],
    ['no version', { themeSettings: { upColor: '#123456' } }, defaultThemeSettings],
    [
      'version "2" as text',
      { themeSettingsVersion: '2', themeSettings: { upColor: '#123456' } },
      defaultThemeSettings,
    ],
    [
      'version 2 with one bad colour',
      {
        themeSettingsVersion: 2,
        themeSettings: { upColor: '#123456', downColor: 'red', unknown: '#000000' },
      },
      { ...defaultThemeSettings, upColor: '#123456' },
    ],
  ])('theme at %s', (_name, stored, expected) => {
    const state = sanitizeAppState(stored);
    expect(state.themeSettings).toEqual(expected);
    expect(state.themeSettingsVersion).toBe(2);
  });
});

describe('sanitizeAppState: preferences and last session', () => {
  it.each([[null], ['x'], [[1]]])('deletes preferences stored as %j', (value) => {
    expect('trainingPreferences' in sanitizeAppState({ trainingPreferences: value })).toBe(false);
  });

  it('keeps preferences, drops a dialog entry that is not an object and numbers that are not finite', () => {
    const state = sanitizeAppState({
      trainingPreferences: {
        intraday: { trainingDays: null, hideDate: false, initialCash: 500_000 },
        limitUp: 'x',
        intradayShowKdj: true,
      },
    });
    expect(state.trainingPreferences).toEqual({
      intraday: { hideDate: false, initialCash: 500_000 },
      intradayShowKdj: true,
    });
  });

  it.each([
    ['   ', undefined],
    [' s1', ' s1'],
    [42, undefined],
  ])('lastSessionId %j becomes %j', (stored, expected) => {
    expect(sanitizeAppState({ lastSessionId: stored }).lastSessionId).toBe(expected);
  });
});

describe('sanitizeAppState: intraday sessions', () => {
  const intradayOf = (fields: Record<string, unknown>): IntradaySession | undefined =>
    sanitizeAppState({ intradaySessions: [storedIntraday(fields)] }).intradaySessions[0];

  it('keeps a sound session as stored and fills its configuration', () => {
    const stored = storedIntraday();
    const [session] = sanitizeAppState({ intradaySessions: [stored] }).intradaySessions;
    expect(session).toMatchObject({
      ...stored,
      config: { trainingDays: 2, initialCash: 200_000, positionMode: 'free' },
    });
    expect(session?.minuteBars[0]).toBe(stored.minuteBars[0]);
  });

  it.each([
    ['an entry that is not an object', 'junk'],
    ['a session without id', storedIntraday({ id: undefined })],
    ['a session with a blank id', storedIntraday({ id: ' ' })],
    ['a session without minute bars', storedIntraday({ minuteBars: undefined })],
    ['a session whose day summaries are not a list', storedIntraday({ daySummaries: {} })],
    ['a session without trading dates', storedIntraday({ tradingDates: null })],
  ])('drops %s', (_name, entry) => {
    expect(
      sanitizeAppState({
        intradaySessions: [entry, storedIntraday({ id: 'ok' })],
      }).intradaySessions.map((s) => s.id),
    ).toEqual(['ok']);
  });

  it.each([[{}], ['x'], [null]])('gives an empty list for %j', (value) => {
    expect(sanitizeAppState({ intradaySessions: value }).intradaySessions).toEqual([]);
  });

  it.each([
    ['absent', undefined, ''],
    ['null', null, ''],
    ['a number', 600000, '600000'],
    ['a text', 'SH600000', 'SH600000'],
  ])('reads an instrument code stored as %s as a text', (_name, instrumentCode, expected) => {
    expect(intradayOf({ instrumentCode })?.instrumentCode).toBe(expected);
  });

  it('never lets a number that is not finite into a session', () => {
    const session = intradayOf({
      cash: null,
      currentBarIndex: '1',
      longQuantity: Number.POSITIVE_INFINITY,
      config: { initialCash: 200_000, commissionRate: null },
      minuteBars: [
        { ...bar('2026-01-05 09:30'), close: null, high: 11 },
        { ...bar('2026-01-05 09:31'), volume: null },
      ],
      daySummaries: [
        {
          date: '2026-01-05',
          startEquity: 1,
          endEquity: null,
          dailyPnl: 0,
          relativeToHold: 0,
          tradeCount: 0,
        },
      ],
    });
    expect(session?.cash).toBe(200_000);
    expect(session?.currentBarIndex).toBe(1);
    expect(session?.longQuantity).toBe(0);
    expect(session?.config.commissionRate).toBe(0.00025);
    expect(session?.minuteBars.map((entry) => [entry.close, entry.volume])).toEqual([
      [10, 1000],
      [10, 0],
    ]);
    expect(session?.daySummaries[0]?.endEquity).toBe(1);
  });

  // A day's result is its end less its start; the records chart the ends and count the results.
  const soundDay = {
    date: '2026-01-05',
    startEquity: 200_000,
    endEquity: 204_000,
    dailyPnl: 4_000,
    relativeToHold: 4_000,
    tradeCount: 2,
  };

  it.each<[string, Record<string, unknown>]>([
    ['an end equity that is absent', { endEquity: undefined }],
    ['an end equity that is null', { endEquity: null }],
    ['an end equity that is no number', { endEquity: 'x' }],
    ['a start equity that is absent', { startEquity: undefined }],
    ['a daily result that is absent', { dailyPnl: undefined }],
    ['a daily result that is null', { dailyPnl: null }],
  ])('reads %s of a day summary from the other two figures', (_name, damage) => {
    const [day] = intradayOf({ daySummaries: [{ ...soundDay, ...damage }] })?.daySummaries ?? [];
    expect(day).toEqual(soundDay);
  });

  // The day's result is counted from its start: one read as the initial cash on a later day would
  // count the gain or loss of every day before it once more.
  it.each<[string, number, unknown[], number]>([
    ['on the first day, the initial cash', 0, [], 200_000],
    ['on a later day, the end of the day before', 1, [soundDay], 204_000],
    ['without a summary of the day before, the initial cash', 1, [], 200_000],
  ])(
    'starts a day stored without its start equity %s',
    (_name, currentDayIndex, daySummaries, expected) => {
      const session = intradayOf({
        tradingDates: ['2026-01-05', '2026-01-06'],
        currentDayIndex,
        dayStartEquity: null,
        daySummaries,
      });
      expect(session?.dayStartEquity).toBe(expected);
    },
  );

  it.each<[string, Record<string, unknown>]>([
    ['its end equity and its daily result', { endEquity: null, dailyPnl: undefined }],
    ['its start and end equity', { startEquity: undefined, endEquity: 'x' }],
    ['its start equity and its daily result', { startEquity: null, dailyPnl: null }],
  ])('drops a day summary without %s', (_name, damage) => {
    const later = { ...soundDay, date: '2026-01-06' };
    const session = intradayOf({ daySummaries: [{ ...soundDay, ...damage }, later] });
    expect(session?.daySummaries).toEqual([later]);
    expect(session?.daySummaries[0]).toBe(later);
  });
});
