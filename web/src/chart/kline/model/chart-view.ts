import {
  keyZoomFactor,
  minVisibleBars,
  minZoomBoxWidth,
  wheelZoomInFactor,
  wheelZoomOutFactor,
} from './chart-constants';
import { displayIndexAtX, shownIndexAtX } from './chart-geometry';
import type { ChartLayout } from './chart-layout';
import type { ScreenPoint } from './chart-types';

/** Which display bars are in view: `visibleCount` bars ending `rightOffset` bars before the latest. */
export interface ChartView {
  visibleCount: number;
  rightOffset: number;
}

/** `view` itself when `next` shows the same bars, so an unchanged view redraws nothing. */
function keepIfSame(view: ChartView, next: ChartView): ChartView {
  return view.visibleCount === next.visibleCount && view.rightOffset === next.rightOffset
    ? view
    : next;
}

/**
 * After the display bars change (a new period, new bars), keep the view full: a right offset
 * taken over from a longer series would otherwise leave one stretched bar or none.
 */
export function clampViewToBars(view: ChartView, barCount: number): ChartView {
  const shown = Math.min(barCount, Math.max(1, Math.round(view.visibleCount)));
  const maxOffset = Math.max(0, barCount - shown);
  if (view.rightOffset <= maxOffset && view.rightOffset >= 0) return view;
  return { ...view, rightOffset: Math.max(0, Math.min(maxOffset, view.rightOffset)) };
}

/**
 * Zoom to a requested count, anchored at `anchorX` (else the crosshair, else the right edge).
 * While the view follows the latest bar and the anchor is near the right edge or on the newest
 * bars, the latest bar stays at the right edge; otherwise the bar under the anchor keeps its place.
 */
export function zoomView(
  view: ChartView,
  requestedCount: number,
  anchorX: number | null,
  crosshair: ScreenPoint | null,
  layout: ChartLayout,
  barCount: number,
): ChartView {
  const n = barCount;
  const count = Math.max(minVisibleBars, Math.min(n, Math.round(requestedCount)));
  // At a limit nothing zooms, and placing the anchor's bar again could still round the view a
  // bar aside on every tick.
  if (count === view.visibleCount) return view;
  const { plotWidth } = layout;
  let anchor = Math.max(0, Math.min(plotWidth, anchorX ?? crosshair?.x ?? plotWidth));
  const edge = Math.max(18, 1.5 * layout.candleWidth);
  if (anchor <= edge) anchor = 0;
  else if (anchor >= plotWidth - edge) anchor = plotWidth;
  const d = displayIndexAtX(anchor, layout, n);
  const following = view.rightOffset === 0 && layout.end >= n;
  const nearNewest = d >= n - 1 - Math.max(3, Math.ceil(0.08 * (layout.end - layout.start)));
  if (following && (anchor >= plotWidth - 2 * edge || nearNewest)) {
    return keepIfSame(view, { visibleCount: count, rightOffset: 0 });
  }
  const q = anchor / Math.max(1, plotWidth);
  const newStart = n < count ? 0 : Math.max(0, Math.min(n - count, Math.round(d - count * q)));
  const newEnd = Math.min(n, newStart + count);
  return keepIfSame(view, { visibleCount: count, rightOffset: Math.max(0, n - newEnd) });
}

export type ZoomKey = 'ArrowUp' | 'ArrowDown';

export function zoomByKey(
  view: ChartView,
  key: ZoomKey,
  crosshair: ScreenPoint | null,
  layout: ChartLayout,
  barCount: number,
): ChartView {
  const requested =
    key === 'ArrowUp' ? view.visibleCount / keyZoomFactor : view.visibleCount * keyZoomFactor;
  return zoomView(view, requested, null, crosshair, layout, barCount);
}

export function zoomByWheel(
  view: ChartView,
  deltaY: number,
  pointerX: number,
  crosshair: ScreenPoint | null,
  layout: ChartLayout,
  barCount: number,
): ChartView {
  const factor = deltaY > 0 ? wheelZoomOutFactor : wheelZoomInFactor;
  return zoomView(view, view.visibleCount * factor, pointerX, crosshair, layout, barCount);
}

export interface CrosshairStep {
  view: ChartView;
  crosshair: ScreenPoint;
}

/**
 * Move the crosshair one display bar left (-1) or right (+1), scrolling the view by one bar when
 * the crosshair would leave it. Returns null when there is no bar to step over.
 */
export function stepCrosshair(
  view: ChartView,
  direction: -1 | 1,
  crosshair: ScreenPoint | null,
  layout: ChartLayout,
  barCount: number,
): CrosshairStep | null {
  const n = barCount;
  if (n === 0) return null;
  // A crosshair right of the plot (over the price labels) steps from the last bar in view.
  const from =
    crosshair !== null ? shownIndexAtX(crosshair.x, layout, n) : Math.max(0, layout.end - 1);
  const to = Math.max(0, Math.min(n - 1, from + direction));
  const width = Math.max(1, layout.end - layout.start);
  let start = layout.start;
  let end = layout.end;
  if (to < layout.start) {
    start = to;
    end = Math.min(n, to + width);
  } else if (to >= layout.end) {
    end = Math.min(n, to + 1);
    start = Math.max(0, end - width);
  }
  return {
    view: keepIfSame(view, { visibleCount: view.visibleCount, rightOffset: Math.max(0, n - end) }),
    crosshair: {
      x: (to - start + 0.5) * layout.candleWidth,
      y: crosshair?.y ?? layout.priceHeight / 2,
    },
  };
}

export interface ZoomBox {
  x1: number;
  y1: number;
  x2: number;
  y2: number;
}

/**
 * The view after a zoom box is released at `releaseX`, or null when the box was too narrow (a
 * click). The view starts at the box's first bar unless that would run past the latest bar.
 */
export function viewForZoomBox(
  box: ZoomBox,
  pressX: number,
  releaseX: number,
  layout: ChartLayout,
  barCount: number,
): ChartView | null {
  if (Math.abs(releaseX - pressX) <= minZoomBoxWidth) return null;
  const n = barCount;
  const left = Math.max(0, Math.min(box.x1, box.x2));
  const right = Math.min(layout.plotWidth, Math.max(box.x1, box.x2));
  const i1 = displayIndexAtX(left, layout, n);
  // A box reaching the plot's right edge ends on the last bar in view.
  const i2 = shownIndexAtX(right, layout, n);
  const count = Math.max(minVisibleBars, i2 - i1 + 1);
  return {
    visibleCount: Math.min(n, count),
    rightOffset: Math.max(0, n - Math.min(n, i1 + count)),
  };
}
