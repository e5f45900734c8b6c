import type { TradeAction } from '../../../market/market-types';

/** The pointer tool of the chart: the plain cursor or one of the drawing tools. */
export type ChartTool = 'cursor' | 'trend' | 'polyline' | 'rect';

/** The two optional indicator panes, always stacked MACD above KDJ. */
export type IndicatorPaneName = 'MACD' | 'KDJ';

/** A lower pane that a double-click can maximise. */
export type LowerPaneName = 'volume' | IndicatorPaneName;

/** What the chart reads of the caller's open position. */
export interface ChartPosition {
  longQuantity: number;
  longAveragePrice: number;
  shortQuantity: number;
  shortAveragePrice: number;
}

/** What the chart reads of a trade: where (a source index) and which way. */
export interface ChartTrade {
  barIndex: number;
  action: TradeAction;
}

/** The drawing tools' shapes: a trend line with an arrowhead, a ray, a rectangle. */
export type ChartAnnotationType = Exclude<ChartTool, 'cursor'>;

/** A point of a drawing in data space: a source bar index and a price, never pixels. */
export interface ChartAnnotationPoint {
  barIndex: number;
  price: number;
}

/** What the chart reads of a drawing; the caller's record may carry more. */
export interface ChartAnnotation {
  id: string;
  type: ChartAnnotationType;
  /** "#" and six hex digits. */
  color: string;
  points: readonly ChartAnnotationPoint[];
}

export interface ScreenPoint {
  x: number;
  y: number;
}

export interface IndicatorWeights {
  MACD: number;
  KDJ: number;
}
