// @vitest-environment jsdom
import { fireEvent, render, screen, within } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { IntradaySession } from '../../engine/intraday-types';
import { returnRatePercent } from '../../engine/money';
import { DashboardScreen } from '../dashboard-screen';
import { dashboardProps } from '../dashboard-screen.fixtures';
import type { RecordCategory } from '../record-category';
import { blindSession, day, intradaySession, sale, summary } from './records.fixtures';

function renderRecords(overrides: Parameters<typeof dashboardProps>[0] = {}) {
  const props = dashboardProps(overrides);
  const view = render(<DashboardScreen {...props} />);
  const rows = () => Array.from(view.container.querySelectorAll<HTMLElement>('.record-item'));
  const cells = (row: HTMLElement) => Array.from(row.children).map((cell) => cell.textContent);
  const tab = (label: string) =>
    within(view.container.querySelector('.record-category-tabs') as HTMLElement).getByRole(
      'button',
      { name: label },
    );
  const count = () => view.container.querySelector('.record-category-tabs small')?.textContent;
  const stats = () =>
    Array.from(view.container.querySelectorAll('.stats-rail span')).map((line) => [
      line.textContent,
      line.querySelector('b')?.className ?? '',
    ]);
  return { ...view, props, rows, cells, tab, count, stats };
}

const sessions = [
  blindSession('b1', { status: 'completed', instrumentCode: '600000' }),
  blindSession('b2', { instrumentCode: '300750', createdAt: '2026-05-06T00:00:00.000Z' }),
];
const intradaySessions = [
  intradaySession('i1', {
    status: 'completed',
    cash: 1_050_000,
    tradingDates: ['2026-01-05', '2026-01-06'],
  }),
  intradaySession('l1', {
    limitUp: true,
    limitUpPattern: 'consecutive-board',
    status: 'day-ended',
    cash: 990_000,
  }),
];

describe('the records', () => {
  it('render one row per kind with its eight cells, tabs switching kind, count and analytics title', () => {
    const view = renderRecords({
      sessions,
      intradaySessions,
      summaries: [summary('b1', { finalEquity: 1_100_000, returnRate: 10 })],
    });
    expect(view.tab('双盲训练').className).toBe('active');
    expect(view.count()).toBe('2 次训练');
    expect(view.rows().map(view.cells)).toEqual([
      ['2026-05-06', '宁德时代', '300 根', '1,000,000', '--', '--', '可继续', ' 删除'],
      ['2026-03-04', '浦发银行', '300 根', '1,000,000', '1,100,000', '+10.00%', '已结束', ' 删除'],
    ]);
    expect(view.rows().map((row) => row.title)).toEqual(['继续本次训练', '打开回看本次训练']);
    expect(view.container.querySelector('.tab-strip b')?.textContent).toBe(
      '资金收益分析 · 双盲训练',
    );

    fireEvent.click(view.tab('分时训练'));
    expect(view.tab('分时训练').className).toBe('active');
    expect(view.count()).toBe('1 次训练');
    expect(view.rows().map(view.cells)).toEqual([
      ['2026-04-01', '平安银行', '2 天', '1,000,000', '1,050,000', '+5.00%', '已结束', ' 删除'],
    ]);
    expect(view.rows()[0].querySelector('.status-dot')?.className).toBe('status-dot completed');
    expect(view.container.querySelector('.tab-strip b')?.textContent).toBe(
      '资金收益分析 · 分时训练',
    );

    fireEvent.click(view.tab('涨停板训练'));
    const [row] = view.rows();
    expect(view.cells(row)).toEqual([
      '2026-04-01',
      '平安银行',
      '连板 · 3天',
      '1,000,000',
      '990,000',
      '-1.00%',
      '可继续',
      ' 删除',
    ]);
    expect(row.querySelector('.loss')?.textContent).toBe('-1.00%');
    expect(row.querySelector('.status-dot')?.className).toBe('status-dot active');
    expect(row.querySelector('.record-delete-button')?.getAttribute('title')).toBe(
      '删除这条涨停板训练记录',
    );
  });

  it.each([
    ['blind', '还没有训练记录', '设置右侧参数，开始第一次双盲训练'],
    ['intraday', '还没有分时训练记录', '点击下方“新建分时训练”开始第一次训练'],
    ['limit-up', '还没有涨停板训练记录', '点击下方“新建涨停板训练”开始第一次训练'],
  ] as const)('show the empty state of %s', (kind: RecordCategory, title, hint) => {
    const view = renderRecords({ initialRecordCategory: kind });
    const empty = view.container.querySelector('.records-table > .record-head + .empty-records');
    expect(empty?.querySelector('strong')?.textContent).toBe(title);
    expect(empty?.querySelector('span')?.textContent).toBe(hint);
    expect(empty?.querySelector('svg')?.getAttribute('width')).toBe('34');
    expect(view.count()).toBe('0 次训练');
  });

  it('open a row with its session, and a delete press opens only the confirmation', () => {
    const view = renderRecords({ sessions, intradaySessions, initialRecordCategory: 'limit-up' });
    fireEvent.click(view.rows()[0]);
    expect(view.props.onResumeIntraday).toHaveBeenCalledWith(intradaySessions[1]);
    fireEvent.click(view.tab('双盲训练'));
    fireEvent.keyDown(view.rows()[1], { key: 'Enter' });
    expect(view.props.onResume).toHaveBeenCalledWith(sessions[0]);
    // A held key's repeats open nothing more.
    fireEvent.keyDown(view.rows()[1], { key: ' ', repeat: true });
    fireEvent.keyDown(view.rows()[1], { key: 'Enter', repeat: true });

    fireEvent.click(within(view.rows()[0]).getByRole('button', { name: '删除' }));
    expect(view.props.onResume).toHaveBeenCalledTimes(1);
    const dialog = screen.getByRole('dialog', { name: '删除训练记录' });
    expect(dialog.className).toBe('dashboard-delete-dialog');
    expect(dialog.querySelector('p')?.textContent).toBe('确认删除宁德时代（2026-05-06）？');
    expect(dialog.querySelector('p strong')?.textContent).toBe('宁德时代');
    expect(dialog.querySelector('small')?.textContent).toBe(
      '交易记录、画线标记和训练结果也会一并删除，此操作无法撤销。',
    );
  });

  it('delete from the list the session was found in, and cancel by the backdrop or 取消', () => {
    const view = renderRecords({ sessions, intradaySessions, initialRecordCategory: 'intraday' });
    const deleteFirst = () =>
      fireEvent.click(within(view.rows()[0]).getByRole('button', { name: '删除' }));

    deleteFirst();
    fireEvent.pointerDown(screen.getByRole('dialog'));
    expect(screen.queryByRole('dialog')).not.toBeNull();
    fireEvent.pointerDown(view.container.querySelector('.modal-backdrop') as Element);
    expect(screen.queryByRole('dialog')).toBeNull();

    deleteFirst();
    fireEvent.click(screen.getByRole('button', { name: '取消' }));
    expect(screen.queryByRole('dialog')).toBeNull();

    deleteFirst();
    fireEvent.click(screen.getByRole('button', { name: '确认删除' }));
    expect(view.props.onDeleteIntradaySession).toHaveBeenCalledWith('i1');
    expect(view.props.onDeleteSession).not.toHaveBeenCalled();
    expect(screen.queryByRole('dialog')).toBeNull();

    fireEvent.click(view.tab('双盲训练'));
    deleteFirst();
    fireEvent.click(screen.getByRole('button', { name: '确认删除' }));
    expect(view.props.onDeleteSession).toHaveBeenCalledWith('b2');
  });

  it('show the averages of the finished sessions with "--" for an annual return that cannot be computed', () => {
    const view = renderRecords({
      sessions: [blindSession('b1', { startIndex: 0, endIndex: 19 })],
      summaries: [summary('b1', { returnRate: -2, winRate: 25, maxDrawdown: 3.456 })],
    });
    expect(view.stats()).toEqual([
      ['平均胜率 25.00%', ''],
      ['平均收益率 -2.00%', 'loss'],
      ['平均年化收益率 --', ''],
      ['平均回撤 3.46%', 'loss'],
      ['训练次数 1', ''],
    ]);
    expect(
      view.container.querySelector('.stats-rail span:nth-child(3)')?.getAttribute('title'),
    ).toBe('至少完成30个交易日后才计算年化收益率');
    expect(view.container.querySelector('.equity-overview polyline')?.getAttribute('points')).toBe(
      '0,116',
    );
    expect(view.container.querySelectorAll('.equity-overview line')).toHaveLength(5);
  });

  it.each<[string, Partial<IntradaySession>]>([
    // A fall from 1,000,000 to 998,950 is exactly 0.105 %, stored as 0.10499999…
    ['平均回撤 0.11%', { cash: 998_950, daySummaries: [day('2024-03-04', 998_950, -1_050)] }],
    // 23 winning sales of 160 are exactly 14.375 %, computed as 14.37499…
    [
      '平均胜率 14.38%',
      {
        trades: [
          ...Array.from({ length: 23 }, () => sale(10)),
          ...Array.from({ length: 137 }, () => sale(-10)),
        ],
      },
    ],
  ])('round an exact half of a cent of a percent up: %s', (text, overrides) => {
    const view = renderRecords({
      intradaySessions: [intradaySession('i1', { status: 'completed', ...overrides })],
      initialRecordCategory: 'intraday',
    });
    expect(view.stats().map(([line]) => line)).toContain(text);
  });

  it('show returns that cancel out as an average of no loss', () => {
    // +0.3 % and -0.3 %, as the summaries compute them from 1,003,000 and 997,000.
    const returns = [
      returnRatePercent(1_003_000, 1_000_000),
      returnRatePercent(997_000, 1_000_000),
    ];
    const view = renderRecords({
      sessions: returns.map((_, i) => blindSession(`b${i}`, { startIndex: 0, endIndex: 251 })),
      summaries: returns.map((returnRate, i) => summary(`b${i}`, { returnRate })),
    });
    expect(view.stats().slice(1, 3)).toEqual([
      ['平均收益率 +0.00%', 'profit'],
      ['平均年化收益率 +0.00%', 'profit'],
    ]);
  });

  it('count all sessions of a kind but only the finished ones in the analytics', () => {
    const twelve = Array.from({ length: 12 }, (_, i) =>
      blindSession(`s${i}`, { createdAt: `2026-01-${String(i + 1).padStart(2, '0')}T00:00:00Z` }),
    );
    const view = renderRecords({
      sessions: twelve,
      summaries: [summary('s3'), summary('s7', { returnRate: 5 })],
    });
    expect(view.count()).toBe('12 次训练');
    expect(view.rows()).toHaveLength(9);
    expect(view.cells(view.rows()[0])[0]).toBe('2026-01-12');
    expect(view.stats()[4][0]).toBe('训练次数 2');
    // 10 % and 5 % over 300 planned days each: 8.33 % and 4.18 % a year.
    expect(view.stats()[2][0]).toBe('平均年化收益率 +6.26%');
  });
});
