import type { ChartGeometry } from '../chart/kline/model/chart-geometry';
import { computeLayout, indicatorPanes, type LayoutInput } from '../chart/kline/model/chart-layout';
import type { PeriodBar } from '../market/bar-period';
import { buildSourceIndexMap } from '../chart/kline/model/source-index-map';

/** One display bar per source bar, each closing `i` cents above 10 (rising by default). */
export function dayBars(count: number, options: { falling?: boolean } = {}): PeriodBar[] {
  return Array.from({ length: count }, (_, i) => {
    const base = 10 + i * 0.01;
    const open = options.falling === true ? base + 0.05 : base;
    const close = options.falling === true ? base : base + 0.05;
    return {
      date: `2024-01-${String((i % 28) + 1).padStart(2, '0')}`,
      open,
      high: base + 0.1,
      low: base - 0.1,
      close,
      volume: 1000 + i,
      sourceStartIndex: i,
      sourceEndIndex: i,
    };
  });
}

/** Display bars made of consecutive source ranges of the given sizes (weeks of 5 days and so on). */
export function groupedBars(sizes: readonly number[]): PeriodBar[] {
  let next = 0;
  return sizes.map((size, d) => {
    const bar: PeriodBar = {
      date: `2024-02-${String((d % 28) + 1).padStart(2, '0')}`,
      open: 10,
      high: 11,
      low: 9,
      close: 10.5,
      volume: 1000,
      sourceStartIndex: next,
      sourceEndIndex: next + size - 1,
    };
    next += size;
    return bar;
  });
}

export function geometryOf(
  bars: readonly PeriodBar[],
  overrides: Partial<Omit<LayoutInput, 'bars'>> = {},
): ChartGeometry {
  const input: LayoutInput = {
    width: 967,
    height: 700,
    bars,
    indicators: ['MACD'],
    maximised: null,
    visibleCount: 115,
    rightOffset: 0,
    volumeRatio: 0.13,
    ...overrides,
  };
  const layout = computeLayout(input);
  return {
    layout,
    panes: indicatorPanes(layout, input.indicators, input.maximised, { MACD: 1, KDJ: 1 }),
    bars,
    indexMap: buildSourceIndexMap(bars),
  };
}
