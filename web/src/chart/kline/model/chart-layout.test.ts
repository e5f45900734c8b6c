import { describe, expect, it } from 'vitest';
import { computeLayout, indicatorPanes, paneAt, type LayoutInput } from './chart-layout';
import type { LowerPaneName } from './chart-types';
import { dayBars } from '../chart-model.fixtures';
import { barColumnsOf } from '../../../market/bar-columns';

function layoutInput(overrides: Partial<LayoutInput> = {}): LayoutInput {
  return {
    width: 900,
    height: 700,
    bars: barColumnsOf(dayBars(200)),
    indicators: ['MACD'],
    maximised: null,
    visibleCount: 115,
    rightOffset: 0,
    volumeRatio: 0.13,
    ...overrides,
  };
}

describe('pane layout', () => {
  it.each<{
    name: string;
    height: number;
    indicators: string[];
    maximised: LowerPaneName | null;
    price: number;
    volume: [number, number];
    panes: Array<[string, number, number]>;
  }>([
    {
      name: 'MACD listed',
      height: 700,
      indicators: ['MACD'],
      maximised: null,
      price: 410,
      volume: [430, 91],
      panes: [['MACD', 537, 141]],
    },
    {
      name: 'volume maximised',
      height: 700,
      indicators: ['MACD'],
      maximised: 'volume',
      price: 368,
      volume: [388, 294],
      panes: [],
    },
    {
      name: 'MACD and KDJ',
      height: 700,
      indicators: ['MACD', 'KDJ'],
      maximised: null,
      price: 410,
      volume: [430, 91],
      panes: [
        ['MACD', 537, 63],
        ['KDJ', 615, 63],
      ],
    },
    {
      name: 'KDJ listed first',
      height: 700,
      indicators: ['KDJ', 'MACD'],
      maximised: null,
      price: 410,
      volume: [430, 91],
      panes: [
        ['MACD', 537, 63],
        ['KDJ', 615, 63],
      ],
    },
    {
      name: 'MACD maximised',
      height: 700,
      indicators: ['MACD', 'KDJ'],
      maximised: 'MACD',
      price: 368,
      volume: [388, 0],
      panes: [['MACD', 388, 290]],
    },
    {
      name: 'no indicators',
      height: 700,
      indicators: [],
      maximised: null,
      price: 532,
      volume: [552, 91],
      panes: [],
    },
    {
      name: 'small canvas: minimum heights win',
      height: 300,
      indicators: ['MACD'],
      maximised: null,
      price: 190,
      volume: [210, 58],
      panes: [['MACD', 284, 0]],
    },
    {
      name: 'tall canvas',
      height: 1000,
      indicators: ['KDJ'],
      maximised: null,
      price: 602,
      volume: [622, 130],
      panes: [['KDJ', 768, 210]],
    },
  ])('$name', ({ height, indicators, maximised, price, volume, panes }) => {
    const layout = computeLayout(layoutInput({ height, indicators, maximised }));
    expect(layout.priceHeight).toBeCloseTo(price, 6);
    expect([layout.volumeTop, layout.volumeHeight].map((v) => Math.round(v * 1000) / 1000)).toEqual(
      volume,
    );
    const shown = indicatorPanes(layout, indicators, maximised, { MACD: 1, KDJ: 1 });
    expect(
      shown.map((p) => [
        p.name,
        Math.round(p.top * 1000) / 1000,
        Math.round(p.height * 1000) / 1000,
      ]),
    ).toEqual(panes);
  });

  it('a maximised indicator pane that is no longer listed gives the normal layout', () => {
    const normal = computeLayout(layoutInput({ indicators: ['MACD'] }));
    const stale = computeLayout(layoutInput({ indicators: ['MACD'], maximised: 'KDJ' }));
    expect(stale).toEqual(normal);
    expect(indicatorPanes(stale, ['MACD'], 'KDJ', { MACD: 1, KDJ: 1 }).map((p) => p.name)).toEqual([
      'MACD',
    ]);
  });

  it('weights share the indicator area, never below a quarter', () => {
    const layout = computeLayout(layoutInput({ indicators: ['MACD', 'KDJ'] }));
    const [macd, kdj] = indicatorPanes(layout, ['MACD', 'KDJ'], null, { MACD: 2, KDJ: 0 });
    expect(macd?.height).toBeCloseTo((126 * 2) / 2.25, 6);
    expect(kdj?.height).toBeCloseTo((126 * 0.25) / 2.25, 6);
  });

  it('plot width keeps 67 px for price labels, at least 300', () => {
    expect(computeLayout(layoutInput({ width: 900 })).plotWidth).toBe(833);
    expect(computeLayout(layoutInput({ width: 200 })).plotWidth).toBe(300);
  });

  it.each([
    [0, 'price'],
    [410, 'price'],
    [420, null],
    [430, 'volume'],
    [530, null],
    [600, 'MACD'],
    [690, null],
  ] as const)('pane at y %d is %s', (y, pane) => {
    const layout = computeLayout(layoutInput());
    expect(paneAt(y, layout, indicatorPanes(layout, ['MACD'], null, { MACD: 1, KDJ: 1 }))).toBe(
      pane,
    );
  });
});

describe('visible range and price scale', () => {
  it.each([
    { n: 200, count: 115, offset: 0, start: 85, end: 200 },
    { n: 200, count: 115, offset: 50, start: 35, end: 150 },
    { n: 60, count: 115, offset: 0, start: 0, end: 60 },
    { n: 60, count: 115, offset: 100, start: 0, end: 1 },
  ])(
    '$n bars, count $count, offset $offset → [$start, $end)',
    ({ n, count, offset, start, end }) => {
      const layout = computeLayout(
        layoutInput({ bars: barColumnsOf(dayBars(n)), visibleCount: count, rightOffset: offset }),
      );
      expect([layout.start, layout.end]).toEqual([start, end]);
      expect(layout.candleWidth).toBeCloseTo(833 / (end - start), 9);
    },
  );

  it('a single bar fills the plot: its body is 64 % of the plot width', () => {
    const layout = computeLayout(layoutInput({ bars: barColumnsOf(dayBars(1)) }));
    expect(layout.candleWidth * 0.64).toBeCloseTo(833 * 0.64, 9);
  });

  it('spans the visible highs and lows widened by 8 % on each side', () => {
    const bars = dayBars(200);
    const layout = computeLayout(layoutInput({ bars: barColumnsOf(bars) }));
    // Visible bars 85..199: lows from 10.75, highs up to 12.09.
    const span = 12.09 - 10.75;
    expect(layout.minPrice).toBeCloseTo(10.75 - 0.08 * span, 9);
    expect(layout.maxPrice).toBeCloseTo(12.09 + 0.08 * span, 9);
  });

  it('a flat view spans its price ± 0.0008', () => {
    const flat = dayBars(30).map((bar) => ({ ...bar, open: 5, high: 5, low: 5, close: 5 }));
    const layout = computeLayout(layoutInput({ bars: barColumnsOf(flat) }));
    expect(layout.minPrice).toBeCloseTo(4.9992, 9);
    expect(layout.maxPrice).toBeCloseTo(5.0008, 9);
  });
});
