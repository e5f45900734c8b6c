import type { Bar } from '../../../market/market-types';

/** The pointer tool of the chart: the plain cursor or one of the drawing tools. */
export type ChartTool = 'cursor' | 'trend' | 'polyline' | 'rect';

/** The two optional indicator panes, always stacked MACD above KDJ. */
export type IndicatorPaneName = 'MACD' | 'KDJ';

/** A lower pane that a double-click can maximise. */
export type LowerPaneName = 'volume' | IndicatorPaneName;

/**
 * A bar of the display period: a `Bar` plus the range of caller bars (source indices, inclusive)
 * it was made from. Resampled period bars have this shape.
 */
export interface DisplayBar extends Bar {
  sourceStartIndex: number;
  sourceEndIndex: number;
}

/** What the chart reads of the caller's open position. */
export interface ChartPosition {
  longQuantity: number;
  longAveragePrice: number;
  shortQuantity: number;
  shortAveragePrice: number;
}

export type ChartTradeAction = 'BUY' | 'SELL' | 'SHORT' | 'COVER';

/** What the chart reads of a trade: where (a source index) and which way. */
export interface ChartTrade {
  barIndex: number;
  action: ChartTradeAction;
}

export interface ScreenPoint {
  x: number;
  y: number;
}

export interface IndicatorWeights {
  MACD: number;
  KDJ: number;
}
