import type { ChartLayout, IndicatorPane } from './chart-layout';
import type { BarColumns } from '../../../market/bar-columns';
import type { ChartAnnotationPoint, ScreenPoint } from './chart-types';
import { displayIndexOfSource, type SourceIndexMap } from './source-index-map';

/** Everything needed to turn data positions into CSS pixels and back for one frame. */
export interface ChartGeometry {
  layout: ChartLayout;
  panes: readonly IndicatorPane[];
  bars: BarColumns;
  indexMap: SourceIndexMap;
}

export function xOfDisplayIndex(displayIndex: number, layout: ChartLayout): number {
  return (displayIndex - layout.start + 0.5) * layout.candleWidth;
}

export function displayIndexAtX(x: number, layout: ChartLayout, barCount: number): number {
  const d = Math.floor(x / layout.candleWidth) + layout.start;
  return Math.max(0, Math.min(barCount - 1, d));
}

/**
 * The display bar in view at x: as `displayIndexAtX`, but the plot's right edge and what lies
 * right of it belong to the last bar in view, not to a hidden bar after a scrolled-back view.
 */
export function shownIndexAtX(x: number, layout: ChartLayout, barCount: number): number {
  const lastShown = Math.max(0, Math.min(barCount, layout.end) - 1);
  return Math.min(lastShown, displayIndexAtX(x, layout, barCount));
}

export function yOfPrice(price: number, layout: ChartLayout): number {
  return ((layout.maxPrice - price) / (layout.maxPrice - layout.minPrice)) * layout.priceHeight;
}

export function priceAtY(y: number, layout: ChartLayout): number {
  const clamped = Math.max(0, Math.min(layout.priceHeight, y));
  return layout.maxPrice - (clamped / layout.priceHeight) * (layout.maxPrice - layout.minPrice);
}

export function clampToPricePane(p: ScreenPoint, layout: ChartLayout): ScreenPoint {
  return {
    x: Math.max(0, Math.min(layout.plotWidth, p.x)),
    y: Math.max(0, Math.min(layout.priceHeight, p.y)),
  };
}

export function isInPricePane(p: ScreenPoint, layout: ChartLayout): boolean {
  return p.x >= 0 && p.x <= layout.plotWidth && p.y >= 0 && p.y <= layout.priceHeight;
}

export function screenOfAnnotationPoint(
  point: ChartAnnotationPoint,
  geometry: ChartGeometry,
): ScreenPoint {
  const d = displayIndexOfSource(geometry.indexMap, point.barIndex);
  return { x: xOfDisplayIndex(d, geometry.layout), y: yOfPrice(point.price, geometry.layout) };
}

/**
 * The stored form of a screen position: the last source bar of the display bar under it (so a
 * point made on a week bar keeps the week's last day) and the price at its height.
 */
export function annotationPointAt(p: ScreenPoint, geometry: ChartGeometry): ChartAnnotationPoint {
  const n = geometry.bars.length;
  const { layout } = geometry;
  const barIndex = n > 0 ? (geometry.bars.sourceEnd[shownIndexAtX(p.x, layout, n)] as number) : 0;
  return { barIndex, price: priceAtY(p.y, layout) };
}
