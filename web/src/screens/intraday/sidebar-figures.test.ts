import { describe, expect, it } from 'vitest';
import type { IntradaySession } from '../../engine/intraday-types';
import { intradayFixture } from '../../testing/intraday.fixtures';
import { testInstrument } from '../../testing/intraday-screen-harness';
import { formatAmount, signedAmount } from './figure-format';
import type { LimitState } from './limit-state';
import { positionMetrics, primaryMetrics, quoteOf, type MetricRow } from './sidebar-figures';

const noState: LimitState = { statePrice: null, touched: false, sealed: false, text: '未触板' };

function rowsByLabel(rows: readonly MetricRow[]): Record<string, MetricRow> {
  return Object.fromEntries(rows.map((row) => [row.label, row]));
}

/** A session at 10.00 whose account is worth `equity` at the close, against 1,000,000 invested. */
function sessionWorth(equity: number, fields: Partial<IntradaySession> = {}): IntradaySession {
  const base = intradayFixture([[10, 10]]);
  return {
    ...base,
    cash: equity,
    initialCashAfterPosition: 1_000_000,
    dayStartEquity: 1_000_000,
    ...fields,
  };
}

describe('formatAmount', () => {
  it.each([
    [0, '0.00'],
    [-1234.5, '-1,234.50'],
    [1234567.891, '1,234,567.89'],
    [-0.004, '0.00'],
    [0.005, '0.01'],
  ])('writes %d as %s', (value, text) => {
    expect(formatAmount(value)).toBe(text);
  });
});

describe('the running metrics', () => {
  it.each([
    ['a zero result', 1_000_000, '+0.00', 'up-text'],
    ['a loss of 1234.5', 1_000_000 - 1234.5, '-1,234.50', 'down-text'],
    ['a loss below a cent', 1_000_000 - 0.004, '+0.00', 'up-text'],
    ['a gain', 1_000_012.5, '+12.50', 'up-text'],
  ])('%s reads %s in %s on all three profit figures', (_, equity, text, className) => {
    const rows = rowsByLabel(
      primaryMetrics({ session: sessionWorth(equity), limitUpKind: false, limitState: noState }),
    );
    for (const label of ['今日盈亏', '累计盈亏', '相对持有']) {
      expect(rows[label]).toEqual({ label, value: text, className });
    }
  });

  it('shows the round-trip return for intraday trainings and the limit figures for limit-up ones', () => {
    const session = sessionWorth(1_000_000);
    const intraday = primaryMetrics({ session, limitUpKind: false, limitState: noState }).map(
      (row) => row.label,
    );
    expect(intraday).toEqual([
      '当前时间',
      '训练天数',
      '今日盈亏',
      '累计盈亏',
      '相对持有',
      '做T盈亏百分比',
    ]);
    const limitUp = primaryMetrics({
      session: { ...session, limitUpPattern: 'failed-board' },
      limitUpKind: true,
      limitState: noState,
    });
    expect(limitUp.map((row) => row.label)).toEqual([
      '当前时间',
      '训练天数',
      '训练形态',
      '涨停价格',
      '盘中状态',
      '今日盈亏',
      '累计盈亏',
      '相对持有',
    ]);
    const rows = rowsByLabel(limitUp);
    expect(rows['训练形态'].value).toBe('炸板');
    expect(rows['涨停价格']).toEqual({ label: '涨停价格', value: '', className: 'up-text' });
    expect(rows['当前时间'].value).toBe('09:30');
    expect(rows['训练天数'].value).toBe('1/1');
  });

  it.each([
    [{ statePrice: 11, touched: true, sealed: true, text: '封板' }, '11.00', 'up-text'],
    [{ statePrice: 11, touched: true, sealed: false, text: '已开板' }, '11.00', 'down-text'],
    [{ statePrice: 11, touched: false, sealed: false, text: '未触板' }, '11.00', undefined],
  ] as const)('colours the board state %j', (limitState, price, className) => {
    const rows = rowsByLabel(
      primaryMetrics({ session: sessionWorth(1_000_000), limitUpKind: true, limitState }),
    );
    expect(rows['涨停价格'].value).toBe(price);
    expect(rows['盘中状态']).toEqual({ label: '盘中状态', value: limitState.text, className });
  });

  it('signs the round-trip return from its shown value', () => {
    const session = sessionWorth(1_000_000);
    const sale = {
      id: 't',
      sessionId: session.id,
      barIndex: 0,
      date: '2024-03-04 09:30',
      action: 'SELL' as const,
      fee: 0,
    };
    const tinyLoss = {
      ...session,
      trades: [{ ...sale, price: 10, quantity: 100, realizedPnl: -0.001 }],
    };
    expect(
      rowsByLabel(primaryMetrics({ session: tinyLoss, limitUpKind: false, limitState: noState }))[
        '做T盈亏百分比'
      ],
    ).toEqual({
      label: '做T盈亏百分比',
      value: '+0.00%',
      className: 'up-text',
    });
    const loss = { ...session, trades: [{ ...sale, price: 10, quantity: 100, realizedPnl: -25 }] };
    expect(
      rowsByLabel(primaryMetrics({ session: loss, limitUpKind: false, limitState: noState }))[
        '做T盈亏百分比'
      ].value,
    ).toBe('-2.50%');
  });

  it('lists position and cash', () => {
    const session = sessionWorth(98_765.4, {
      longQuantity: 1200,
      todayBoughtQuantity: 200,
      longAveragePrice: 10.1234,
    });
    expect(positionMetrics(session).map((row) => `${row.label}=${row.value}`)).toEqual([
      '现持有数=1200',
      '可卖数量=1000',
      '今日买入=200',
      '持仓成本=10.12',
      '可用余额=98,765.40',
    ]);
  });

  it.each([
    [10.995, '11.00'],
    [10.994, '10.99'],
    [0, '0.00'],
  ])(
    'rounds a cost of %d half up, as the rest of the screen does: %s',
    (longAveragePrice, shown) => {
      const row = positionMetrics(sessionWorth(1000, { longQuantity: 100, longAveragePrice })).find(
        (entry) => entry.label === '持仓成本',
      );
      expect(row?.value).toBe(shown);
    },
  );
});

describe('the quote', () => {
  it.each([
    [10.5, 10, 'up', '10.50', '+5.00%\u3000+0.50'],
    [10, 10, 'up', '10.00', '+0.00%\u3000+0.00'],
    [9.5, 10, 'down', '9.50', '-5.00%\u3000-0.50'],
    [9.5, 0, 'up', '9.50', '+0.00%\u3000+9.50'],
    // Adjusted prices move by less than a cent: the change shows as none, the percent as it is.
    [10.003, 10.006, 'up', '10.00', '-0.03%\u3000+0.00'],
  ])('at %d against %d reads %s %s %s', (currentClose, previousClose, direction, price, change) => {
    const quote = quoteOf({
      instrument: testInstrument(),
      instrumentHidden: false,
      currentClose,
      previousClose,
    });
    expect({ direction: quote.direction, price: quote.price, change: quote.change }).toEqual({
      direction,
      price,
      change,
    });
  });

  it('hides name and code behind dashes', () => {
    const quote = quoteOf({
      instrument: testInstrument(),
      instrumentHidden: true,
      currentClose: 10,
      previousClose: 10,
    });
    expect([quote.name, quote.code]).toEqual(['——', '——']);
  });

  it('signs an amount the way the metrics do', () => {
    expect(signedAmount(-0.001)).toBe('+0.00');
  });
});
