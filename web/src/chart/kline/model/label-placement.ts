// Where the chart's texts sit, in CSS pixels. The renderers draw what these answer and place
// nothing themselves. Each text starts where the chart's geometry puts it, is shifted inside its
// pane when it would cross an edge, and is moved to the nearest free place when it would cover a
// legend, a marker or another text; it is left out only when no place is free. The time axis (blind
// labels and the date box) is placed in `time-axis.ts`.

import type { BarColumns } from '../../../market/bar-columns';
import {
  inflateBox,
  moveBox,
  nearestFreePlace,
  placeScaleLabels,
  textBox,
  type Box,
  type TextAlign,
  type TextSize,
} from '../../label-space';
import { xOfDisplayIndex, yOfPrice } from './chart-geometry';
import type { ChartLayout } from './chart-layout';
import {
  candleBodyShare,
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
  /** The anchor on the baseline: the text's left end, centre or right end, as `align` says. */
  x: number;
  y: number;
  align: TextAlign;
}

/** Measures a text in the font it is drawn in. */
export type MeasureText = (text: string) => TextSize;

/** What the price pane's texts keep clear of, besides one another. */
export interface PricePaneObstacles {
  /** The legends laid over the canvas, in canvas CSS pixels. */
  legends: readonly Box[];
  /** The trade markers and the training-start flag. */
  markers: readonly Box[];
}

/** Room kept between a text and what it keeps clear of. */
const labelGap = 2;

export interface GridLine {
  y: number;
  /** Null when its text would only repeat a neighbour's. */
  label: PlacedLabel | null;
}

/**
 * The price grid's lines, top to bottom, each with its price beside the plot. The prices share the
 * strip right of the plot down to the volume pane; the top one is moved down into the canvas, a
 * little clear of its edge.
 */
export function priceGrid(layout: ChartLayout, measure: MeasureText): GridLine[] {
  const lines = Array.from({ length: priceGridLines + 1 }, (_, k) => ({
    y: (layout.priceHeight * k) / priceGridLines,
    text: formatPrice(layout.maxPrice - ((layout.maxPrice - layout.minPrice) * k) / priceGridLines),
    // When prices repeat, as on a flat view, the middle one stays.
    rank: Math.abs(k - priceGridLines / 2),
  }));
  const baselines = placeScaleLabels(
    lines.map((line) => ({
      text: line.text,
      baseline: line.y + priceLabelBaseline,
      rank: line.rank,
    })),
    measure,
    { top: extremeEdge, bottom: layout.volumeTop },
    labelGap,
  );
  return lines.map((line, k) => {
    const baseline = baselines[k];
    return {
      y: line.y,
      label:
        baseline === null || baseline === undefined
          ? null
          : { text: line.text, x: layout.plotWidth + priceLabelInset, y: baseline, align: 'left' },
    };
  });
}

export interface ExtremeMark {
  /** The leader line from the bar towards the text. */
  from: { x: number; y: number };
  to: { x: number; y: number };
  label: PlacedLabel;
}

export interface PricePaneLabels {
  /** The highest and the lowest price of the view; null when no free place is left for its text. */
  high: ExtremeMark | null;
  low: ExtremeMark | null;
  /** "上市" under the listing bar, while it is in view. */
  listing: PlacedLabel | null;
}

function visibleEnd(layout: ChartLayout, bars: BarColumns): number {
  return Math.min(layout.end, bars.length);
}

/** The first visible bar with the highest high and the first with the lowest low. */
function extremeIndices(layout: ChartLayout, bars: BarColumns): { high: number; low: number } {
  const end = visibleEnd(layout, bars);
  let high = layout.start;
  let low = layout.start;
  for (let d = layout.start; d < end; d += 1) {
    if ((bars.high[d] as number) > (bars.high[high] as number)) high = d;
    if ((bars.low[d] as number) < (bars.low[low] as number)) low = d;
  }
  return { high, low };
}

/** The box from a bar's high to its low, body wide: a text must not hide the bar it names. */
function barBox(d: number, layout: ChartLayout, bars: BarColumns): Box {
  const x = xOfDisplayIndex(d, layout);
  const half = Math.max(1, candleBodyShare * layout.candleWidth) / 2;
  return {
    left: x - half,
    top: yOfPrice(bars.high[d] as number, layout),
    right: x + half,
    bottom: yOfPrice(bars.low[d] as number, layout),
  };
}

/** The texts keep `extremeEdge` clear of the price pane's edges. */
function pricePaneBounds(layout: ChartLayout): Box {
  return inflateBox(
    { left: 0, top: 0, right: layout.plotWidth, bottom: layout.priceHeight },
    -extremeEdge,
  );
}

/**
 * A text where it belongs, or at the nearest free place along either axis; null when there is none.
 * Answers the label and the box it covers.
 */
function placeLabel(
  label: PlacedLabel,
  measure: MeasureText,
  layout: ChartLayout,
  obstacles: readonly Box[],
): { label: PlacedLabel; box: Box } | null {
  const box = textBox(label.x, label.y, measure(label.text), label.align);
  const offset = nearestFreePlace(box, pricePaneBounds(layout), obstacles, {
    axes: ['x', 'y'],
    gap: labelGap,
  });
  if (offset === null) return null;
  return {
    label: { ...label, x: label.x + offset.dx, y: label.y + offset.dy },
    box: moveBox(box, offset),
  };
}

/**
 * The leader from the bar, `extremeLeader` long and kept `extremeEdge` inside the plot: towards
 * the side its text belongs on, or the other side once the text has been moved wholly over there.
 */
function leader(
  x: number,
  y: number,
  text: Box,
  side: 'left' | 'right',
  layout: ChartLayout,
): { from: { x: number; y: number }; to: { x: number; y: number } } {
  const rightward = side === 'right' ? text.right > x : text.left >= x;
  const end = rightward
    ? Math.min(layout.plotWidth - extremeEdge, x + extremeLeader)
    : Math.max(extremeEdge, x - extremeLeader);
  return { from: { x, y }, to: { x: end, y } };
}

function leaderBox(mark: Pick<ExtremeMark, 'from' | 'to'>): Box {
  const line = {
    left: Math.min(mark.from.x, mark.to.x),
    top: mark.from.y,
    right: Math.max(mark.from.x, mark.to.x),
    bottom: mark.from.y,
  };
  return inflateBox(line, 0.5);
}

/**
 * The high and low of the view, then "上市", each kept inside the price pane and clear of the
 * legends, the markers, the bar it names and the texts placed before it.
 */
export function pricePaneLabels(
  layout: ChartLayout,
  bars: BarColumns,
  obstacles: PricePaneObstacles,
  measure: MeasureText,
): PricePaneLabels {
  const taken: Box[] = [...obstacles.legends, ...obstacles.markers];
  const { high: highIndex, low: lowIndex } = extremeIndices(layout, bars);

  const placeExtreme = (
    d: number,
    wanted: PlacedLabel,
    leaderY: number,
    side: 'left' | 'right',
  ): ExtremeMark | null => {
    const placed = placeLabel(wanted, measure, layout, [...taken, barBox(d, layout, bars)]);
    if (placed === null) return null;
    const mark = {
      ...leader(xOfDisplayIndex(d, layout), leaderY, placed.box, side, layout),
      label: placed.label,
    };
    taken.push(placed.box, leaderBox(mark));
    return mark;
  };

  const high = bars.high[highIndex] as number;
  const xHigh = xOfDisplayIndex(highIndex, layout);
  const yHigh = yOfPrice(high, layout);
  const highMark = placeExtreme(
    highIndex,
    {
      text: formatPrice(high),
      x: Math.max(extremeEdge, xHigh - highTextOffsetX),
      y: Math.max(highTextTop, yHigh - highTextOffsetY),
      align: 'left',
    },
    yHigh - extremeLeaderGap,
    'left',
  );

  const low = bars.low[lowIndex] as number;
  const xLow = xOfDisplayIndex(lowIndex, layout);
  const yLow = yOfPrice(low, layout);
  const lowMark = placeExtreme(
    lowIndex,
    {
      text: formatPrice(low),
      x: Math.min(layout.plotWidth - lowTextRight, xLow + lowTextOffsetX),
      y: Math.min(layout.priceHeight - lowTextBottom, yLow + lowTextOffsetY),
      align: 'left',
    },
    yLow + extremeLeaderGap,
    'right',
  );

  let listing: PlacedLabel | null = null;
  // Display bars ascend, so only the first can start at source index 0.
  if (
    bars.length > 0 &&
    bars.sourceStart[0] === 0 &&
    layout.start === 0 &&
    visibleEnd(layout, bars) > 0
  ) {
    const wanted: PlacedLabel = {
      text: '上市',
      x: xOfDisplayIndex(0, layout),
      y: Math.min(
        layout.priceHeight - listingMarkBottom,
        yOfPrice(bars.low[0] as number, layout) + listingMarkOffset,
      ),
      align: 'center',
    };
    listing =
      placeLabel(wanted, measure, layout, [...taken, barBox(0, layout, bars)])?.label ?? null;
  }
  return { high: highMark, low: lowMark, listing };
}
