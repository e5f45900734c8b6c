import { describe, expect, it } from 'vitest';
import { deleteTarget } from './delete-target';
import { blindSession, instrument, intradaySession, summary } from './records.fixtures';
import { recordEntries, recordsOfKind, type RecordSources } from './record-rows';

const instruments = [
  instrument('600000', '浦发银行'),
  instrument('000001', '平安银行'),
  instrument('000001', '重复代码'),
];

function sources(overrides: Partial<RecordSources> = {}): RecordSources {
  return { instruments, sessions: [], summaries: [], intradaySessions: [], ...overrides };
}

describe('recordEntries', () => {
  it('shows the nine sessions created last, newest first, and counts all of the kind', () => {
    const sessions = Array.from({ length: 12 }, (_, i) => blindSession(`s${i + 1}`));
    const all = sources({ sessions });
    expect(recordEntries('blind', all).map((entry) => entry.cells.id)).toEqual([
      's12',
      's11',
      's10',
      's9',
      's8',
      's7',
      's6',
      's5',
      's4',
    ]);
    expect(recordsOfKind('blind', all)).toHaveLength(12);
  });

  it('splits the intraday list into its two kinds', () => {
    const all = sources({
      intradaySessions: [
        intradaySession('i1'),
        intradaySession('l1', { limitUp: true }),
        intradaySession('i2'),
      ],
    });
    expect(recordEntries('intraday', all).map((entry) => entry.cells.id)).toEqual(['i2', 'i1']);
    expect(recordEntries('limit-up', all).map((entry) => entry.cells.id)).toEqual(['l1']);
    expect(recordsOfKind('limit-up', all)).toHaveLength(1);
  });

  it.each([
    {
      name: 'a finished double-blind session with its summary',
      session: blindSession('s1', { status: 'completed', startIndex: 220, endIndex: 519 }),
      summaries: [summary('s1', { finalEquity: 1_123_456.5, returnRate: 12.3456 })],
      cells: {
        date: '2026-03-04',
        instrument: '浦发银行',
        range: '300 根',
        initialAssets: '1,000,000',
        finalAssets: '1,123,457',
        returnText: '+12.35%',
        returnClass: 'profit',
        statusDot: 'status-dot completed',
        statusText: '已结束',
        rowTooltip: '打开回看本次训练',
        deleteTooltip: '删除这条训练记录',
      },
    },
    {
      name: 'an unfinished one without summary, date or a known instrument',
      session: blindSession('s2', {
        instrumentCode: '688999',
        status: 'paused',
        createdAt: '',
        config: { ...blindSession('x').config, initialCash: undefined as unknown as number },
      }),
      summaries: [],
      cells: {
        date: '--',
        instrument: '688999',
        initialAssets: '1,000,000',
        finalAssets: '--',
        returnText: '--',
        returnClass: 'profit',
        statusDot: 'status-dot paused',
        statusText: '可继续',
        rowTooltip: '继续本次训练',
      },
    },
    {
      name: 'a losing one, whose first summary counts',
      session: blindSession('s3', { status: 'completed' }),
      summaries: [
        summary('s3', { returnRate: -3, finalEquity: 970_000 }),
        summary('s3', { returnRate: 9 }),
      ],
      cells: { finalAssets: '970,000', returnText: '-3.00%', returnClass: 'loss' },
    },
  ])('double-blind row: $name', ({ session, summaries, cells }) => {
    const [entry] = recordEntries('blind', sources({ sessions: [session], summaries }));
    expect(entry.kind).toBe('blind');
    expect(entry.session).toBe(session);
    expect(entry.cells).toMatchObject(cells);
  });

  it.each([
    {
      kind: 'intraday' as const,
      session: intradaySession('i1', {
        cash: 500_000,
        longQuantity: 40_000,
        close: 13,
        status: 'day-ended',
      }),
      cells: {
        instrument: '平安银行',
        range: '3 天',
        initialAssets: '1,000,000',
        finalAssets: '1,020,000',
        returnText: '+2.00%',
        returnClass: 'profit',
        statusDot: 'status-dot active',
        statusText: '可继续',
        rowTooltip: '继续分时训练',
        deleteTooltip: '删除这条分时训练记录',
      },
    },
    {
      kind: 'intraday' as const,
      session: intradaySession('i2', { cash: 980_000, status: 'completed' }),
      cells: {
        finalAssets: '980,000',
        returnText: '-2.00%',
        returnClass: 'loss',
        statusDot: 'status-dot completed',
        statusText: '已结束',
        rowTooltip: '打开分时复盘',
      },
    },
    {
      kind: 'limit-up' as const,
      session: intradaySession('l1', { limitUp: true, limitUpPattern: 'first-board' }),
      cells: {
        range: '首板 · 3天',
        rowTooltip: '继续涨停板训练',
        deleteTooltip: '删除这条涨停板训练记录',
      },
    },
    {
      kind: 'limit-up' as const,
      session: intradaySession('l2', { limitUp: true, status: 'completed' }),
      cells: { range: '全部形态 · 3天', rowTooltip: '打开涨停板复盘' },
    },
    {
      kind: 'limit-up' as const,
      session: intradaySession('l3', {
        limitUp: true,
        config: {
          ...intradaySession('x', { limitUp: true }).config,
          limitUpPattern: 'failed-board',
        },
      }),
      cells: { range: '全部形态 · 3天' },
    },
    {
      kind: 'intraday' as const,
      session: intradaySession('i3', { cash: 999_995, status: 'completed' }),
      cells: { finalAssets: '999,995', returnText: '-0.00%', returnClass: 'loss' },
    },
  ])('$kind row $session.id', ({ kind, session, cells }) => {
    const [entry] = recordEntries(kind, sources({ intradaySessions: [session] }));
    expect(entry.kind).toBe(kind);
    expect(entry.cells).toMatchObject(cells);
  });
});

describe('deleteTarget', () => {
  const all = sources({
    sessions: [blindSession('s1'), blindSession('s2', { instrumentCode: '300750', createdAt: '' })],
    intradaySessions: [intradaySession('i1')],
  });

  it.each([
    ['s1', { list: 'daily', subject: '浦发银行', date: '2026-03-04' }],
    ['s2', { list: 'daily', subject: '300750', date: undefined }],
    ['i1', { list: 'intraday', subject: '平安银行', date: '2026-04-01' }],
    ['gone', { list: 'daily', subject: '这条记录', date: undefined }],
  ])('%s', (id, target) => expect(deleteTarget(id, all)).toEqual({ id, ...target }));
});
