import { lineHitTolerance, pointHitTolerance, rectHitTolerance } from './chart-constants';
import { screenOfAnnotationPoint, type ChartGeometry } from './chart-geometry';
import type { ChartLayout } from './chart-layout';
import type { ChartAnnotation, ScreenPoint } from './chart-types';

/** Where a ray from `a` through `b` leaves the price pane (at `b` when it never gets past `b`). */
export function rayEnd(a: ScreenPoint, b: ScreenPoint, layout: ChartLayout): ScreenPoint {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  if (Math.abs(dx) < 0.0001 && Math.abs(dy) < 0.0001) return b;
  let best = Infinity;
  const consider = (t: number) => {
    if (t >= 1 && t < best) best = t;
  };
  if (dx > 0) consider((layout.plotWidth - a.x) / dx);
  else if (dx < 0) consider((0 - a.x) / dx);
  if (dy > 0) consider((layout.priceHeight - a.y) / dy);
  else if (dy < 0) consider((0 - a.y) / dy);
  if (best === Infinity) return b;
  return { x: a.x + best * dx, y: a.y + best * dy };
}

export function distanceToSegment(p: ScreenPoint, a: ScreenPoint, b: ScreenPoint): number {
  const dx = b.x - a.x;
  const dy = b.y - a.y;
  const lengthSquared = dx * dx + dy * dy;
  if (lengthSquared === 0) return Math.hypot(p.x - a.x, p.y - a.y);
  const t = Math.max(0, Math.min(1, ((p.x - a.x) * dx + (p.y - a.y) * dy) / lengthSquared));
  return Math.hypot(p.x - (a.x + t * dx), p.y - (a.y + t * dy));
}

/** The screen points a drawing is drawn through: a ray's second point is its end at the pane edge. */
export function drawnPath(
  screen: readonly ScreenPoint[],
  type: ChartAnnotation['type'],
  layout: ChartLayout,
): ScreenPoint[] {
  const [a, b] = screen;
  if (type === 'polyline' && a !== undefined && b !== undefined) return [a, rayEnd(a, b, layout)];
  return [...screen];
}

export interface DragTarget {
  annotation: ChartAnnotation;
  /** Index of the grabbed point, or null when the whole drawing was grabbed. */
  pointIndex: number | null;
}

function hitsBody(
  p: ScreenPoint,
  annotation: ChartAnnotation,
  screen: ScreenPoint[],
  layout: ChartLayout,
): boolean {
  if (screen.length < 2) return false;
  if (annotation.type === 'rect') {
    const [a, b] = screen as [ScreenPoint, ScreenPoint];
    return (
      p.x >= Math.min(a.x, b.x) - rectHitTolerance &&
      p.x <= Math.max(a.x, b.x) + rectHitTolerance &&
      p.y >= Math.min(a.y, b.y) - rectHitTolerance &&
      p.y <= Math.max(a.y, b.y) + rectHitTolerance
    );
  }
  const path = drawnPath(screen, annotation.type, layout);
  for (let i = 1; i < path.length; i += 1) {
    if (
      distanceToSegment(p, path[i - 1] as ScreenPoint, path[i] as ScreenPoint) <= lineHitTolerance
    ) {
      return true;
    }
  }
  return false;
}

/** The drawing under `p`, topmost (latest in the list) first; a point handle beats the body. */
export function findDragTarget(
  p: ScreenPoint,
  annotations: readonly ChartAnnotation[],
  geometry: ChartGeometry,
): DragTarget | null {
  for (let k = annotations.length - 1; k >= 0; k -= 1) {
    const annotation = annotations[k] as ChartAnnotation;
    const screen = annotation.points.map((point) => screenOfAnnotationPoint(point, geometry));
    const pointIndex = screen.findIndex(
      (s) => Math.hypot(s.x - p.x, s.y - p.y) <= pointHitTolerance,
    );
    if (pointIndex >= 0) return { annotation, pointIndex };
    if (hitsBody(p, annotation, screen, geometry.layout)) return { annotation, pointIndex: null };
  }
  return null;
}
