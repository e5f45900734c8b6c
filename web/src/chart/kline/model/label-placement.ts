// Where the chart's texts sit, in CSS pixels. The renderers draw what these answer and place
// nothing themselves, so moving a label (to keep it inside the canvas, say) happens here. The time
// axis (blind labels and the date box) is placed in `time-axis.ts`.

import type { BarColumns } from '../../../market/bar-columns';
import { xOfDisplayIndex, yOfPrice } from './chart-geometry';
import type { ChartLayout } from './chart-layout';
import {
  extremeEdge,
  extremeLeader,
  extremeLeaderGap,
  highTextOffsetX,
  highTextOffsetY,
  highTextTop,
  listingMarkBottom,
  listingMarkOffset,
  lowTextBottom,
  lowTextOffsetX,
  lowTextOffsetY,
  lowTextRight,
  priceGridLines,
  priceLabelBaseline,
  priceLabelInset,
} from './chart-metrics';
import { formatPrice } from './format-price';

export interface PlacedLabel {
  text: string;
  /** The left end of the baseline, or its centre for a centred label. */
  x: number;
  y: number;
  align: 'left' | 'center';
}

export interface GridLine {
  y: number;
  label: PlacedLabel;
}

/** The price grid's lines, top to bottom, each with its price beside the plot. */
export function priceGrid(layout: ChartLayout): GridLine[] {
  const lines: GridLine[] = [];
  for (let k = 0; k <= priceGridLines; k += 1) {
    const y = (layout.priceHeight * k) / priceGridLines;
    const price = layout.maxPrice - ((layout.maxPrice - layout.minPrice) * k) / priceGridLines;
    lines.push({ y, label: { text: formatPrice(price), x: layout.plotWidth + priceLabelInset, y: y + priceLabelBaseline, align: 'left' } });
  }
  return lines;
}

export interface ExtremeMark {
  /** The leader line from the bar towards the text. */
  from: { x: number; y: number };
  to: { x: number; y: number };
  label: PlacedLabel;
}

function visibleEnd(layout: ChartLayout, bars: BarColumns): number {
  return Math.min(layout.end, bars.length);
}

/** The highest and the lowest price of the view, each at the first visible bar that reaches it. */
export function extremeMarks(layout: ChartLayout, bars: BarColumns): { high: ExtremeMark; low: ExtremeMark } {
  const end = visibleEnd(layout, bars);
  let highIndex = layout.start;
  let lowIndex = layout.start;
  for (let d = layout.start; d < end; d += 1) {
    if ((bars.high[d] as number) > (bars.high[highIndex] as number)) highIndex = d;
    if ((bars.low[d] as number) < (bars.low[lowIndex] as number)) lowIndex = d;
  }
  const high = bars.high[highIndex] as number;
  const low = bars.low[lowIndex] as number;
  const xHigh = xOfDisplayIndex(highIndex, layout);
  const yHigh = yOfPrice(high, layout);
  const xLow = xOfDisplayIndex(lowIndex, layout);
  const yLow = yOfPrice(low, layout);
  return {
    high: {
      from: { x: xHigh, y: yHigh - extremeLeaderGap },
      to: { x: Math.max(extremeEdge, xHigh - extremeLeader), y: yHigh - extremeLeaderGap },
      label: {
        text: formatPrice(high),
        x: Math.max(extremeEdge, xHigh - highTextOffsetX),
        y: Math.max(highTextTop, yHigh - highTextOffsetY),
        align: 'left',
      },
    },
    low: {
      from: { x: xLow, y: yLow + extremeLeaderGap },
      to: { x: Math.min(layout.plotWidth - extremeEdge, xLow + extremeLeader), y: yLow + extremeLeaderGap },
      label: {
        text: formatPrice(low),
        x: Math.min(layout.plotWidth - lowTextRight, xLow + lowTextOffsetX),
        y: Math.min(layout.priceHeight - lowTextBottom, yLow + lowTextOffsetY),
        align: 'left',
      },
    },
  };
}

/** "上市" under the first bar of the listing, while that bar is in view. */
export function listingMark(layout: ChartLayout, bars: BarColumns): PlacedLabel | null {
  // Display bars ascend, so only the first can start at source index 0.
  if (bars.length === 0 || bars.sourceStart[0] !== 0) return null;
  if (layout.start > 0 || visibleEnd(layout, bars) <= 0) return null;
  return {
    text: '上市',
    x: xOfDisplayIndex(0, layout),
    y: Math.min(layout.priceHeight - listingMarkBottom, yOfPrice(bars.low[0] as number, layout) + listingMarkOffset),
    align: 'center',
  };
}
