import { drawnPath } from '../model/annotation-geometry';
import { screenOfAnnotationPoint, type ChartGeometry } from '../model/chart-geometry';
import type { ChartAnnotation, ScreenPoint } from '../model/chart-types';
import { previewAnnotationId } from '../model/chart-interaction';

const arrowSide = 9;
const arrowAngle = Math.PI / 6;
const handleSize = 6;

function drawArrowhead(ctx: CanvasRenderingContext2D, from: ScreenPoint, tip: ScreenPoint): void {
  const angle = Math.atan2(tip.y - from.y, tip.x - from.x);
  ctx.beginPath();
  ctx.moveTo(tip.x, tip.y);
  ctx.lineTo(
    tip.x - arrowSide * Math.cos(angle - arrowAngle),
    tip.y - arrowSide * Math.sin(angle - arrowAngle),
  );
  ctx.lineTo(
    tip.x - arrowSide * Math.cos(angle + arrowAngle),
    tip.y - arrowSide * Math.sin(angle + arrowAngle),
  );
  ctx.closePath();
  ctx.fillStyle = ctx.strokeStyle;
  ctx.fill();
}

/**
 * One drawing in its own colour. The caller clips to the price pane and saves/restores the
 * context around the whole batch.
 */
export function paintAnnotation(
  ctx: CanvasRenderingContext2D,
  annotation: ChartAnnotation,
  geometry: ChartGeometry,
  selected: boolean,
  handleColor: string,
): void {
  if (annotation.points.length === 0) return;
  const screen = annotation.points.map((point) => screenOfAnnotationPoint(point, geometry));
  ctx.strokeStyle = annotation.color;
  ctx.fillStyle = `${annotation.color}22`;
  ctx.lineWidth = selected ? 3 : 2;
  ctx.setLineDash(annotation.id === previewAnnotationId ? [5, 3] : []);
  const [a, b] = screen;
  if (annotation.type === 'rect' && a !== undefined && b !== undefined) {
    const left = Math.min(a.x, b.x);
    const top = Math.min(a.y, b.y);
    const width = Math.abs(b.x - a.x);
    const height = Math.abs(b.y - a.y);
    ctx.fillRect(left, top, width, height);
    ctx.strokeRect(left, top, width, height);
  } else {
    const path = drawnPath(screen, annotation.type, geometry.layout);
    ctx.beginPath();
    path.forEach((p, i) => (i === 0 ? ctx.moveTo(p.x, p.y) : ctx.lineTo(p.x, p.y)));
    ctx.stroke();
    const tip = path[path.length - 1];
    const before = path[path.length - 2];
    if (annotation.type === 'trend' && tip !== undefined && before !== undefined) {
      ctx.setLineDash([]);
      drawArrowhead(ctx, before, tip);
    }
  }
  if (selected) {
    ctx.fillStyle = handleColor;
    for (const p of screen)
      ctx.fillRect(p.x - handleSize / 2, p.y - handleSize / 2, handleSize, handleSize);
  }
}
