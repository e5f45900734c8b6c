// Where the intraday panels' texts sit, in drawing units. Each panel's caption is laid over the top
// of its drawing, and the drawing is stretched to the panel, so how deep the caption reaches into
// the drawing depends on the panel's height: the panel measures it and hands it in. Texts start
// where the panel's geometry puts them and move only as far as they must to stay below the
// caption, clear of one another and, in the price panel, clear of the lines and the trade markers.

import {
  inflateBox,
  moveBox,
  nearestFreePlace,
  placeScaleLabels,
  textBox,
  type Box,
  type ScaleLabel,
  type TextSize,
} from '../label-space';
import {
  buyLetterDrop,
  markerDotRadius,
  panelPlotLeft,
  panelPlotWidth,
  panelViewWidth,
  sellLetterRise,
  slotX,
  type TradeMarkerPoint,
} from './panel-geometry';

export type MeasureText = (text: string) => TextSize;

/** Room kept between a text and what it keeps clear of. */
const labelGap = 1.5;
/** A plot starts at least this far below the caption. */
const captionClearance = 3;

/** The top of a plot: where the panel puts it, or lower when the caption reaches further down. */
export function plotTopBelowCaption(plotTop: number, captionDepth: number): number {
  return captionDepth > 0 ? Math.max(plotTop, captionDepth + captionClearance) : plotTop;
}

/**
 * The baselines of a scale's texts in one column (null for a text left out): below the caption,
 * inside the drawing, clear of one another.
 */
export function scaleColumn(
  labels: readonly ScaleLabel[],
  measure: MeasureText,
  captionDepth: number,
  viewHeight: number,
): (number | null)[] {
  return placeScaleLabels(
    labels,
    measure,
    { top: captionDepth > 0 ? captionDepth + labelGap : 0, bottom: viewHeight },
    labelGap,
  );
}

/** The price levels' texts stay within this distance of where they belong. */
const levelReach = { x: 120, y: 10 };
/** Only lines and markers this near the plot's sides can reach a level's text. */
const sideZone = 12 + 48 + levelReach.x;

function segmentBox(x1: number, y1: number, x2: number, y2: number): Box {
  return inflateBox(
    {
      left: Math.min(x1, x2),
      top: Math.min(y1, y2),
      right: Math.max(x1, x2),
      bottom: Math.max(y1, y2),
    },
    0.5,
  );
}

/** The boxes of a line's segments whose slots lie between `from` and `to` (slot indices). */
function lineBoxes(
  values: readonly number[],
  totalSlots: number,
  y: (value: number) => number,
  from: number,
  to: number,
  into: Box[],
): void {
  const first = Math.max(0, from);
  const last = Math.min(values.length - 1, to);
  for (let i = first; i <= last; i += 1) {
    const value = values[i];
    if (value === undefined || !Number.isFinite(value)) continue;
    const next = i + 1 <= last ? values[i + 1] : undefined;
    const end =
      next !== undefined && Number.isFinite(next)
        ? { x: slotX(i + 1, totalSlots), y: y(next) }
        : { x: slotX(i, totalSlots), y: y(value) };
    into.push(segmentBox(slotX(i, totalSlots), y(value), end.x, end.y));
  }
}

/** A slot index at a drawing x, rounded down. */
function slotAt(x: number, totalSlots: number): number {
  return Math.floor(((x - panelPlotLeft) / panelPlotWidth) * Math.max(1, totalSlots - 1));
}

/**
 * What the price levels' texts keep clear of: the segments of the lines near the plot's two sides
 * and every trade marker (its dot and its letter).
 */
export function priceTextObstacles(
  lines: readonly (readonly number[])[],
  totalSlots: number,
  y: (value: number) => number,
  markers: readonly TradeMarkerPoint[],
  measure: MeasureText,
): Box[] {
  const boxes: Box[] = [];
  const leftEnd = slotAt(sideZone, totalSlots) + 1;
  const rightStart = slotAt(panelViewWidth - sideZone, totalSlots);
  for (const values of lines) {
    lineBoxes(values, totalSlots, y, 0, leftEnd, boxes);
    lineBoxes(
      values,
      totalSlots,
      y,
      Math.max(leftEnd + 1, rightStart - 1),
      values.length - 1,
      boxes,
    );
  }
  for (const marker of markers) {
    boxes.push(
      inflateBox(
        { left: marker.x, top: marker.y, right: marker.x, bottom: marker.y },
        markerDotRadius,
      ),
    );
    const letter = marker.buy ? 'B' : 'S';
    boxes.push(
      textBox(
        marker.x,
        marker.buy ? marker.y + buyLetterDrop : marker.y - sellLetterRise,
        measure(letter),
        'center',
      ),
    );
  }
  return boxes;
}

export interface LevelText {
  text: string;
  /** The anchor on the baseline: the text's left end for a price, its right end for a change. */
  x: number;
  baseline: number;
}

export interface LevelPlace {
  x: number;
  y: number;
}

/**
 * Where the price levels' texts go (null for a text left out): prices at the plot's left side,
 * changes at its right, each below the caption and clear of the obstacles and of the texts placed
 * before it, moved along its grid line or off it by the least that frees it.
 */
export function placeLevelTexts(
  levels: readonly { price: LevelText; change: LevelText }[],
  obstacles: readonly Box[],
  measure: MeasureText,
  captionDepth: number,
  viewHeight: number,
): { price: LevelPlace | null; change: LevelPlace | null }[] {
  const bounds = {
    left: 0,
    top: captionDepth > 0 ? captionDepth + labelGap : 0,
    right: panelViewWidth,
    bottom: viewHeight,
  };
  // Every text keeps the same gap from all that is taken, so each taken box is grown by it once
  // here rather than again for every text that is placed.
  const taken: Box[] = obstacles.map((obstacle) => inflateBox(obstacle, labelGap));
  const place = (text: LevelText, align: 'left' | 'right'): LevelPlace | null => {
    const box = textBox(text.x, text.baseline, measure(text.text), align);
    const offset = nearestFreePlace(box, bounds, taken, { axes: ['x', 'y'], reach: levelReach });
    if (offset === null) return null;
    taken.push(inflateBox(moveBox(box, offset), labelGap));
    return { x: text.x + offset.dx, y: text.baseline + offset.dy };
  };
  return levels.map((level) => ({
    price: place(level.price, 'left'),
    change: place(level.change, 'right'),
  }));
}
