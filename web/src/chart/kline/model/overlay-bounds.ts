// The areas that the parts moving with the pointer cover, in CSS pixels, so that a frame in which
// only they changed repaints just those areas (where they were and where they are now).

import { drawnPath } from './annotation-geometry';
import { screenOfAnnotationPoint, type ChartGeometry } from './chart-geometry';
import type { ChartLayout } from './chart-layout';
import type { ChartAnnotation, ScreenPoint } from './chart-types';
import type { ZoomBox } from './chart-view';

export interface Rect {
  x: number;
  y: number;
  width: number;
  height: number;
}

/** Room around a thin line for its antialiased edge. */
const lineMargin = 2;
/** Room around a drawing: half its widest line, the arrowhead and the point handles. */
const drawingMargin = 12;

export function inflateRect(rect: Rect, by: number): Rect {
  return {
    x: rect.x - by,
    y: rect.y - by,
    width: rect.width + 2 * by,
    height: rect.height + 2 * by,
  };
}

function boundsOf(points: readonly ScreenPoint[]): Rect | null {
  if (points.length === 0) return null;
  let left = Infinity;
  let top = Infinity;
  let right = -Infinity;
  let bottom = -Infinity;
  for (const p of points) {
    left = Math.min(left, p.x);
    top = Math.min(top, p.y);
    right = Math.max(right, p.x);
    bottom = Math.max(bottom, p.y);
  }
  if (!Number.isFinite(left + top + right + bottom)) return null;
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/** The bottom of the crosshair's vertical line: the lowest pane shown. */
export function crosshairBottom(layout: ChartLayout, hasIndicators: boolean): number {
  return hasIndicators
    ? layout.indicatorTop + layout.indicatorHeight
    : layout.volumeTop + layout.volumeHeight;
}

/** The crosshair's two lines; none while it is right of the plot. */
export function crosshairRects(
  crosshair: ScreenPoint | null,
  layout: ChartLayout,
  hasIndicators: boolean,
): Rect[] {
  if (crosshair === null || crosshair.x > layout.plotWidth) return [];
  const bottom = crosshairBottom(layout, hasIndicators);
  return [
    inflateRect({ x: crosshair.x, y: 0, width: 0, height: bottom }, lineMargin),
    inflateRect({ x: 0, y: crosshair.y, width: layout.plotWidth, height: 0 }, lineMargin),
  ];
}

export function zoomBoxRect(box: ZoomBox | null): Rect | null {
  if (box === null) return null;
  const rect = boundsOf([
    { x: box.x1, y: box.y1 },
    { x: box.x2, y: box.y2 },
  ]);
  return rect === null ? null : inflateRect(rect, lineMargin);
}

/** A drawing's area, cut to the price pane it is clipped to. */
export function drawingRect(
  annotation: ChartAnnotation | null,
  geometry: ChartGeometry,
): Rect | null {
  if (annotation === null || annotation.points.length === 0) return null;
  const screen = annotation.points.map((point) => screenOfAnnotationPoint(point, geometry));
  const rect = boundsOf(drawnPath(screen, annotation.type, geometry.layout));
  if (rect === null) return null;
  const { plotWidth, priceHeight } = geometry.layout;
  const grown = inflateRect(rect, drawingMargin);
  const left = Math.max(-lineMargin, grown.x);
  const top = Math.max(-lineMargin, grown.y);
  const right = Math.min(plotWidth + lineMargin, grown.x + grown.width);
  const bottom = Math.min(priceHeight + lineMargin, grown.y + grown.height);
  if (right <= left || bottom <= top) return null;
  return { x: left, y: top, width: right - left, height: bottom - top };
}

/** A rect in whole device pixels covering `rect`, cut to the backing store; null when empty. */
export function deviceRect(
  rect: Rect,
  ratio: number,
  storeWidth: number,
  storeHeight: number,
): Rect | null {
  const left = Math.max(0, Math.floor(rect.x * ratio));
  const top = Math.max(0, Math.floor(rect.y * ratio));
  const right = Math.min(storeWidth, Math.ceil((rect.x + rect.width) * ratio));
  const bottom = Math.min(storeHeight, Math.ceil((rect.y + rect.height) * ratio));
  if (right <= left || bottom <= top) return null;
  return { x: left, y: top, width: right - left, height: bottom - top };
}

export function rectArea(rects: readonly Rect[]): number {
  return rects.reduce((sum, rect) => sum + rect.width * rect.height, 0);
}
