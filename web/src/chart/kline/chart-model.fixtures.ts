import type { ChartGeometry } from './model/chart-geometry';
import { computeLayout, indicatorPanes, type LayoutInput } from './model/chart-layout';
import type { PeriodBar } from '../../market/period-bar';
import { buildSourceIndexMap } from './model/source-index-map';
import { barColumnsOf } from '../../market/bar-columns';
import {
  createColumnKdj,
  createColumnMacd,
  createColumnMovingAverage,
} from '../../market/indicators';
import { defaultChartSettings } from '../chart-settings';
import { defaultThemeSettings } from '../../theme/theme-settings';
import { createFrameBuilder, type ChartFrame, type FrameInput } from './model/chart-frame';
import type { ChartData, ChartSeriesValues } from './model/period-store';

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
  const columns = barColumnsOf(bars);
  const input: LayoutInput = {
    width: 967,
    height: 700,
    bars: columns,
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
    bars: columns,
    indexMap: buildSourceIndexMap(columns),
  };
}

/** The series the chart draws by default, computed over the geometry's display bars. */
export function seriesOf(
  geometry: ChartGeometry,
  indicators: readonly string[] = ['MACD', 'KDJ'],
): ChartSeriesValues {
  const { bars } = geometry;
  const n = bars.length;
  const average = (period: number, field: 'close' | 'volume' = 'close') => {
    const series = createColumnMovingAverage(period, field);
    series.extend(bars, 0, n);
    return series.values;
  };
  const macd = createColumnMacd(12, 26, 9);
  macd.extend(bars, 0, n);
  const kdj = createColumnKdj(9, 3, 3);
  kdj.extend(bars, 0, n);
  return {
    movingAverages: defaultChartSettings.movingAverages.map((s) =>
      s.visible ? average(s.period) : null,
    ),
    volumeMa5: average(5, 'volume'),
    volumeMa10: average(10, 'volume'),
    macd: indicators.includes('MACD') ? macd.values : null,
    kdj: indicators.includes('KDJ') ? kdj.values : null,
  };
}

/** A whole frame over the given display bars with MACD and KDJ, nothing selected or moving. */
export function frameOf(
  bars: readonly PeriodBar[],
  overrides: Partial<Omit<FrameInput, 'data' | 'geometry'>> = {},
): ChartFrame {
  const indicators = overrides.indicators ?? (['MACD', 'KDJ'] as const);
  const geometry = geometryOf(bars, { indicators: [...indicators] });
  const needs = {
    movingAverages: defaultChartSettings.movingAverages,
    macd: defaultChartSettings.macd,
    kdj: defaultChartSettings.kdj,
    indicators: [...indicators],
  };
  const data: ChartData = {
    period: 'day',
    bars: geometry.bars,
    indexMap: geometry.indexMap,
    values: seriesOf(geometry, indicators),
    needs,
  };
  return createFrameBuilder()({
    data,
    geometry,
    movingAverages: defaultChartSettings.movingAverages,
    indicators: [...indicators],
    theme: defaultThemeSettings,
    annotations: [],
    trades: [],
    position: { longQuantity: 0, longAveragePrice: 0, shortQuantity: 0, shortAveragePrice: 0 },
    hideDate: false,
    blindStartIndex: 0,
    legendBoxes: [],
    state: { selectedId: null, crosshair: null, working: null, zoomBox: null },
    ...overrides,
  });
}
