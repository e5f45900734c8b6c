// Where the markers of the price pane lie: the trade triangles and the training-start flag. The
// renderer draws these shapes, and the label placement keeps the price pane's texts off them.

import type { Box } from '../../label-space';
import { xOfDisplayIndex, yOfPrice, type ChartGeometry } from './chart-geometry';
import {
  flagHeight,
  flagMinTop,
  flagPoleGap,
  flagPoleHeight,
  flagWidth,
  tradeMarkerGap,
  tradeMarkerHeight,
  tradeMarkerWidth,
} from './chart-metrics';
import type { ChartTrade } from './chart-types';
import { displayIndexOfSource } from './source-index-map';

function isVisible(displayIndex: number, geometry: ChartGeometry): boolean {
  return (
    displayIndex >= geometry.layout.start &&
    displayIndex < Math.min(geometry.layout.end, geometry.bars.length)
  );
}

/** A trade's triangle: its tip at the bar, its base further out, pointing up for a buy. */
export interface TradeMarkerShape {
  x: number;
  tip: number;
  base: number;
  buying: boolean;
}

/** One triangle per trade whose display bar is in view: below the low for a buy, above the high otherwise. */
export function tradeMarkerShapes(
  geometry: ChartGeometry,
  trades: readonly ChartTrade[],
): TradeMarkerShape[] {
  const shapes: TradeMarkerShape[] = [];
  for (const trade of trades) {
    const d = displayIndexOfSource(geometry.indexMap, trade.barIndex);
    if (!isVisible(d, geometry)) continue;
    const buying = trade.action === 'BUY' || trade.action === 'COVER';
    const tip = buying
      ? yOfPrice(geometry.bars.low[d] as number, geometry.layout) + tradeMarkerGap
      : yOfPrice(geometry.bars.high[d] as number, geometry.layout) - tradeMarkerGap;
    shapes.push({
      x: xOfDisplayIndex(d, geometry.layout),
      tip,
      base: buying ? tip + tradeMarkerHeight : tip - tradeMarkerHeight,
      buying,
    });
  }
  return shapes;
}

/** The training-start flag: a pole from just above the bar's high up to a pennant at `top`. */
export interface FlagShape {
  x: number;
  poleBottom: number;
  top: number;
}

export function trainingStartFlag(
  geometry: ChartGeometry,
  blindStartIndex: number,
): FlagShape | null {
  const d = displayIndexOfSource(geometry.indexMap, blindStartIndex);
  if (!isVisible(d, geometry)) return null;
  const yHigh = yOfPrice(geometry.bars.high[d] as number, geometry.layout);
  return {
    x: xOfDisplayIndex(d, geometry.layout),
    poleBottom: yHigh - flagPoleGap,
    top: Math.max(flagMinTop, yHigh - flagPoleHeight),
  };
}

/** The pole is a 1 px line. */
const flagPoleHalfWidth = 0.5;

/** The boxes the markers cover: each triangle, the pennant and its pole. */
export function markerBoxes(
  geometry: ChartGeometry,
  trades: readonly ChartTrade[],
  blindStartIndex: number,
): Box[] {
  const half = tradeMarkerWidth / 2;
  const boxes = tradeMarkerShapes(geometry, trades).map(({ x, tip, base }) => ({
    left: x - half,
    top: Math.min(tip, base),
    right: x + half,
    bottom: Math.max(tip, base),
  }));
  const flag = trainingStartFlag(geometry, blindStartIndex);
  if (flag !== null) {
    boxes.push({
      left: flag.x,
      top: flag.top,
      right: flag.x + flagWidth,
      bottom: flag.top + flagHeight,
    });
    boxes.push({
      left: flag.x - flagPoleHalfWidth,
      top: flag.top,
      right: flag.x + flagPoleHalfWidth,
      bottom: flag.poleBottom,
    });
  }
  return boxes;
}
