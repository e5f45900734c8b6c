import { describe, expect, it, vi } from 'vitest';
import { executeOrder } from '../../engine/daily-orders';
import { advanceBar, finishSession } from '../../engine/daily-stepping';
import type { TrainingSession } from '../../engine/daily-types';
import type { Instrument, TradeAction } from '../../market/market-types';
import { bar } from '../../testing/bar-factory';
import { dailyFixture } from '../../testing/daily.fixtures';
import { fixedEnv } from '../../testing/fixed-env';
import {
  assetCells,
  cents,
  currentBars,
  headerView,
  positionCells,
  quoteView,
  revealState,
  signedCents,
  summaryView,
  tradeRows,
} from './daily-view-model';

const env = fixedEnv();
const instrument: Instrument = {
  code: '600519',
  name: '贵州茅台',
  market: 'SH',
  industry: '酒',
  listedDate: '2001-08-27',
  status: 'listed',
};

function at(session: TrainingSession, index: number): TrainingSession {
  return { ...session, currentIndex: index };
}

describe('numbers', () => {
  it.each([
    [0, '0.00', '+0.00'],
    [-0.004, '0.00', '+0.00'],
    [-0.005, '-0.01', '-0.01'],
    [1.005, '1.01', '+1.01'],
    [-1.5, '-1.50', '-1.50'],
    [Number.NaN, '0.00', '+0.00'],
  ])('%d reads %s, signed %s', (value, plain, signed) => {
    expect([cents(value), signedCents(value)]).toEqual([plain, signed]);
  });
});

describe('header', () => {
  const { session } = dailyFixture([10, 10, 10, 10, 10]);

  it.each([
    ['the first training bar', 0, '第 1 根', 0, '0%'],
    ['halfway', 2, '第 3 根', 50, '50%'],
    ['a third, rounded', 1, '第 2 根', 25, '25%'],
    ['the last training bar', 4, '第 5 根', 100, '100%'],
  ])('%s', (_name, index, subtitle, progress, label) => {
    expect(headerView(at(session, index))).toEqual({
      title: '双盲训练',
      subtitle,
      progress,
      progressLabel: label,
    });
  });

  it('with the date shown names where it is, and reads 训练回看 once completed', () => {
    const shown = dailyFixture([10, 10], { hideDate: false }).session;
    expect(headerView(shown)).toMatchObject({ title: '双盲训练', subtitle: 'K线图左下角显示日期' });
    expect(headerView({ ...session, status: 'completed' })).toMatchObject({
      title: '训练回看',
      subtitle: 'K线图左下角显示日期',
    });
  });

  it.each([
    [40, 23, '58%'],
    [200, 29, '15%'],
    [200, 57, '29%'],
  ])('rounds an exact half percent up: %i bars, %i stepped, %s', (span, stepped, label) => {
    const long = { ...session, startIndex: 0, endIndex: span, currentIndex: stepped };
    expect(headerView(long).progressLabel).toBe(label);
  });

  it('counts the progress over at least one bar', () => {
    const single = { ...session, endIndex: session.startIndex };
    expect(headerView(single).progress).toBe(0);
  });
});

describe('quote', () => {
  const bars = [
    bar('2024-01-01', 10),
    bar('2024-01-02', 10.5, { open: 10.2, high: 10.8, low: 9.9, volume: 1234567 }),
  ];
  const { session } = dailyFixture([10, 10.5]);

  it('reads the change with its signs, the grid and the hidden instrument', () => {
    const view = quoteView(instrument, revealState(session), {
      current: bars[1],
      previous: bars[0],
    });
    expect(view).toMatchObject({
      rising: true,
      name: '——',
      code: '——',
      price: '10.50',
      changeLine: '+5.00%\u3000+0.50',
    });
    expect(view.cells).toEqual([
      { label: '今开 ', value: '10.20' },
      { label: '最高 ', value: '10.80', tone: 'up-text' },
      { label: '最低 ', value: '9.90', tone: 'down-text' },
      { label: '总量 ', value: '1,234,567' },
      { label: '涨跌 ', value: '0.50' },
      { label: '振幅 ', value: '9.00%' },
    ]);
  });

  it('groups the volume in the program’s locale whatever the system’s is', () => {
    // A C locale groups no digits.
    const plain = Number.prototype.toLocaleString;
    const system = vi.spyOn(Number.prototype, 'toLocaleString').mockImplementation(function (
      this: number,
      locales?: Intl.LocalesArgument,
    ) {
      return locales === undefined ? String(Number(this)) : plain.call(this, locales);
    });
    try {
      const view = quoteView(instrument, revealState(session), {
        current: bars[1],
        previous: bars[0],
      });
      expect(view.cells[3]).toEqual({ label: '总量 ', value: '1,234,567' });
    } finally {
      system.mockRestore();
    }
  });

  it.each([
    ['a fall', 9.5, false, '-5.00%\u3000-0.50'],
    ['a fall that rounds to nothing', 9.996, true, '+0.00%\u3000+0.00'],
    ['no change', 10, true, '+0.00%\u3000+0.00'],
  ])('%s', (_name, close, rising, line) => {
    const view = quoteView(instrument, revealState(session), {
      current: bar('2024-01-02', close),
      previous: bars[0],
    });
    expect([view.rising, view.changeLine]).toEqual([rising, line]);
  });

  it('on the first bar compares the bar with itself; a previous close of 0 gives 0 %', () => {
    expect(currentBars(bars, at(session, 0))).toEqual({ current: bars[0], previous: bars[0] });
    const view = quoteView(instrument, revealState(session), {
      current: bar('2024-01-02', 1),
      previous: bar('2024-01-01', 0),
    });
    expect(view.changeLine).toBe('+0.00%\u3000+1.00');
    expect(view.cells[5]).toEqual({ label: '振幅 ', value: '0.00%' });
  });

  it('names the instrument once it is not hidden', () => {
    const completed = { ...session, status: 'completed' as const };
    expect(
      quoteView(instrument, revealState(completed), { current: bars[1], previous: bars[0] }),
    ).toMatchObject({ name: '贵州茅台', code: '600519' });
  });
});

describe('account and position cells', () => {
  it('values the account at the close and colours the profit by its rounded sign', () => {
    const { session, bars } = dailyFixture([10, 12]);
    const bought = executeOrder(session, bars, { action: 'BUY', quantity: 1000 }, env).session;
    const later = advanceBar(bought, bars, env);
    const cells = assetCells(later, bars[1]);
    expect(cells.map((cell) => cell.label)).toEqual([
      '当前资产 ',
      '冻结资金 ',
      '可用余额 ',
      '账户盈亏 ',
    ]);
    expect(cells[1]?.value).toBe('0.00');
    expect(cells[3]).toEqual({ label: '账户盈亏 ', value: '1995.00 (0.20%)', tone: 'up-text' });
    expect(assetCells(bought, bars[0])[3]).toEqual({
      label: '账户盈亏 ',
      value: '-5.00 (0.00%)',
      tone: 'down-text',
    });
  });

  it('reads 0.00 % with no initial cash', () => {
    const { session, bars } = dailyFixture([10, 10], { initialCash: 0 });
    expect(assetCells(session, bars[0])[3]).toEqual({
      label: '账户盈亏 ',
      value: '0.00 (0.00%)',
      tone: 'up-text',
    });
  });

  it('offers the sellable and buyable quantities and the cost of what is held', () => {
    const { session, bars } = dailyFixture([10, 10, 10], { allowShort: true });
    const bought = executeOrder(session, bars, { action: 'BUY', quantity: 500 }, env).session;
    const values = (s: TrainingSession) => positionCells(s, bars[0]).map((cell) => cell.value);
    expect(values(bought)).toEqual(['500', '0', '99400', '10.00']);
    expect(values(advanceBar(bought, bars, env))[1]).toBe('500');
    const t0 = dailyFixture([10, 10], { allowT0: true });
    expect(
      values(executeOrder(t0.session, t0.bars, { action: 'BUY', quantity: 500 }, env).session)[1],
    ).toBe('500');
    const short = executeOrder(session, bars, { action: 'SHORT', quantity: 300 }, env).session;
    expect(values(short)[3]).toBe('10.00');
    expect(values(session)[3]).toBe('0.00');
  });
});

describe('trade rows', () => {
  const { session, bars } = dailyFixture([10, 10.5, 11]);
  const bought = executeOrder(session, bars, { action: 'BUY', quantity: 200 }, env).session;
  const sold = executeOrder(
    advanceBar(bought, bars, env),
    bars,
    { action: 'SELL', quantity: 100 },
    env,
  ).session;

  it('lists the newest first, by bar while the date is hidden, by month and day otherwise', () => {
    expect(
      tradeRows(sold, true).map(({ date, action, tone, price, quantity }) => [
        date,
        action,
        tone,
        price,
        quantity,
      ]),
    ).toEqual([
      ['第2根', '卖出', 'down-text', '10.50', '100'],
      ['第1根', '买入', 'up-text', '10.00', '200'],
    ]);
    expect(tradeRows(sold, false).map((row) => row.date)).toEqual(['01-02', '01-01']);
  });

  it('names no action that is not one of the four, whatever text a damaged record holds', () => {
    const [first] = sold.trades;
    const damaged = ['__proto__', 'toString', 'buy'].map((action) => ({
      ...first,
      action: action as TradeAction,
    }));
    expect(tradeRows({ ...sold, trades: damaged }, true).map((row) => row.action)).toEqual([
      '',
      '',
      '',
    ]);
  });

  it('a finished session reveals the dates', () => {
    expect(revealState(finishSession(sold, bars, env)).dateHidden).toBe(false);
  });
});

describe('summary', () => {
  it('names the instrument and the dates and signs the return', () => {
    const summary = {
      sessionId: 's',
      instrumentCode: '600519',
      startDate: '2024-01-01',
      endDate: '2024-06-28',
      initialCash: 1_000_000,
      finalEquity: 1_012_345.678,
      returnRate: 1.2345678,
      maxDrawdown: 3.21,
      winRate: 50,
      tradeCount: 4,
      completedAt: '2024-06-28T00:00:00.000Z',
    };
    expect(summaryView(summary, instrument)).toEqual({
      line: '贵州茅台 · 2024-01-01 至 2024-06-28',
      result: '+1.23%',
      profit: true,
      cells: [
        { label: '期末资产', value: '1012345.68' },
        { label: '最大回撤', value: '3.21%' },
        { label: '胜率', value: '50.00%' },
        { label: '交易次数', value: '4' },
      ],
    });
    expect(summaryView({ ...summary, returnRate: -0.001 }, instrument)).toMatchObject({
      result: '+0.00%',
      profit: true,
    });
    expect(summaryView({ ...summary, returnRate: -2 }, instrument)).toMatchObject({
      result: '-2.00%',
      profit: false,
    });
  });
});
