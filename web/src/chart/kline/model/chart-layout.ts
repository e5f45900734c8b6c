import type { BarColumns } from '../../../market/bar-columns';
import {
  indicatorPaneGap,
  lowerReserve,
  lowerShareMaximised,
  lowerShareVolumeOnly,
  lowerShareWithIndicators,
  minLowerHeight,
  minPlotWidth,
  minPriceHeight,
  minPriceSpan,
  minVolumeHeight,
  priceLabelWidth,
  priceScaleMargin,
  priceVolumeGap,
  timeLabelHeight,
  volumeIndicatorGap,
} from './chart-metrics';
import type { IndicatorPaneName, IndicatorWeights, LowerPaneName } from './chart-types';

export interface ChartLayout {
  width: number;
  height: number;
  plotWidth: number;
  priceHeight: number;
  volumeTop: number;
  volumeHeight: number;
  indicatorTop: number;
  indicatorHeight: number;
  /** First visible display index. */
  start: number;
  /** One past the last visible display index. */
  end: number;
  minPrice: number;
  maxPrice: number;
  candleWidth: number;
}

export interface IndicatorPane {
  name: IndicatorPaneName;
  top: number;
  height: number;
}

export interface LayoutInput {
  width: number;
  height: number;
  bars: BarColumns;
  indicators: readonly string[];
  maximised: LowerPaneName | null;
  visibleCount: number;
  rightOffset: number;
  volumeRatio: number;
}

/**
 * The maximised pane that really applies: an indicator pane counts as maximised only while that
 * indicator is listed, so unticking it brings the normal layout back.
 */
export function effectiveMaximisedPane(
  maximised: LowerPaneName | null,
  indicators: readonly string[],
): LowerPaneName | null {
  if (maximised === null || maximised === 'volume') return maximised;
  return indicators.includes(maximised) ? maximised : null;
}

export function computeLayout(input: LayoutInput): ChartLayout {
  const { width, height, bars } = input;
  const n = bars.length;
  const maximised = effectiveMaximisedPane(input.maximised, input.indicators);
  const plotWidth = Math.max(minPlotWidth, width - priceLabelWidth);
  const share =
    maximised !== null
      ? lowerShareMaximised
      : input.indicators.length > 0
        ? lowerShareWithIndicators
        : lowerShareVolumeOnly;
  const lower = Math.max(minLowerHeight, height * share);
  const priceHeight = Math.max(minPriceHeight, height - lower - lowerReserve);
  const volumeTop = priceHeight + priceVolumeGap;
  let volumeHeight: number;
  if (maximised === 'MACD' || maximised === 'KDJ') volumeHeight = 0;
  else if (maximised === 'volume') volumeHeight = lower;
  else volumeHeight = Math.max(minVolumeHeight, height * input.volumeRatio);
  const indicatorTop = volumeHeight > 0 ? volumeTop + volumeHeight + volumeIndicatorGap : volumeTop;
  const indicatorHeight =
    maximised === 'volume' ? 0 : Math.max(0, height - indicatorTop - timeLabelHeight);

  const end = Math.max(1, n - input.rightOffset);
  const start = Math.max(0, end - input.visibleCount);
  const candleWidth = plotWidth / Math.max(1, end - start);

  let lo = Infinity;
  let hi = -Infinity;
  const { low: lows, high: highs } = bars;
  for (let i = start; i < Math.min(end, n); i += 1) {
    const low = lows[i] as number;
    const high = highs[i] as number;
    if (low < lo) lo = low;
    if (high > hi) hi = high;
  }
  if (lo > hi) {
    lo = 0;
    hi = 1;
  }
  const span = Math.max(minPriceSpan, hi - lo);
  return {
    width,
    height,
    plotWidth,
    priceHeight,
    volumeTop,
    volumeHeight,
    indicatorTop,
    indicatorHeight,
    start,
    end,
    minPrice: lo - priceScaleMargin * span,
    maxPrice: hi + priceScaleMargin * span,
    candleWidth,
  };
}

/** The indicator panes shown, top to bottom: MACD above KDJ whatever the listing order. */
export function indicatorPanes(
  layout: ChartLayout,
  indicators: readonly string[],
  maximised: LowerPaneName | null,
  weights: IndicatorWeights,
): IndicatorPane[] {
  const applied = effectiveMaximisedPane(maximised, indicators);
  if (applied === 'volume') return [];
  const names: IndicatorPaneName[] =
    applied !== null
      ? [applied]
      : (['MACD', 'KDJ'] as const).filter((name) => indicators.includes(name));
  if (names.length === 0) return [];
  const gap = names.length === 2 ? indicatorPaneGap : 0;
  const usable = layout.indicatorHeight - gap * (names.length - 1);
  const total = names.reduce((sum, name) => sum + Math.max(0.25, weights[name]), 0);
  const panes: IndicatorPane[] = [];
  let top = layout.indicatorTop;
  for (const name of names) {
    const paneHeight = (usable * Math.max(0.25, weights[name])) / total;
    panes.push({ name, top, height: paneHeight });
    top += paneHeight + gap;
  }
  return panes;
}

/** The pane under a y position, or null over the gaps and the time strip. */
export function paneAt(
  y: number,
  layout: ChartLayout,
  panes: readonly IndicatorPane[],
): 'price' | LowerPaneName | null {
  if (y >= 0 && y <= layout.priceHeight) return 'price';
  if (
    layout.volumeHeight > 0 &&
    y >= layout.volumeTop &&
    y <= layout.volumeTop + layout.volumeHeight
  ) {
    return 'volume';
  }
  for (const pane of panes) {
    if (y >= pane.top && y <= pane.top + pane.height) return pane.name;
  }
  return null;
}
