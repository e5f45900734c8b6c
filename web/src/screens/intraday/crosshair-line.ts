// The vertical crosshair line spans the whole chart column, while the panels draw their plot from
// 10 to 1130 of a 1140-unit width: this maps the crosshair's place in the plot onto the column.

import {
  panelPlotLeft,
  panelPlotWidth,
  panelViewWidth,
} from '../../chart/intraday-panels/panel-geometry';

/** The line's left edge in per cent of the chart column's width. */
export function crosshairLeftPercent(xRatio: number): number {
  return ((panelPlotLeft + xRatio * panelPlotWidth) / panelViewWidth) * 100;
}
