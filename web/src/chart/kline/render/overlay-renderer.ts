import { paintAnnotation } from './annotation-painter';
import type { ChartFrame } from '../model/chart-frame';
import { clipToPricePane, drawMarkers, withSavedContext, type PainterScratch, type Surface } from './chart-renderer';
import type { ScreenPoint } from '../model/chart-types';
import type { ZoomBox } from '../model/chart-view';
import { dateBoxTarget, placeDateBox } from '../model/time-axis';

function drawZoomBox(ctx: CanvasRenderingContext2D, box: ZoomBox, accent: string): void {
  const left = Math.min(box.x1, box.x2);
  const top = Math.min(box.y1, box.y2);
  const width = Math.abs(box.x2 - box.x1);
  const height = Math.abs(box.y2 - box.y1);
  ctx.fillStyle = `${accent}18`;
  ctx.fillRect(left, top, width, height);
  ctx.strokeStyle = accent;
  ctx.lineWidth = 1;
  ctx.setLineDash([4, 3]);
  ctx.strokeRect(left, top, width, height);
}

function drawDateBox(ctx: CanvasRenderingContext2D, frame: ChartFrame, surface: Surface): void {
  const { geometry, theme } = frame;
  const { fonts } = surface;
  const target = dateBoxTarget(frame.crosshair, frame.hideDate, geometry.layout, geometry.bars);
  if (target === null) return;
  ctx.font = fonts.boldBase;
  const box = placeDateBox(target.text, ctx.measureText(target.text).width, target.centreX, fonts.baseSize, geometry.layout);
  ctx.fillStyle = theme.panelHeaderBackground;
  ctx.fillRect(box.left, box.top, box.width, box.height);
  ctx.strokeStyle = theme.borderColor;
  ctx.lineWidth = 1;
  ctx.strokeRect(box.left, box.top, box.width, box.height);
  ctx.fillStyle = theme.textColor;
  ctx.textAlign = 'center';
  ctx.fillText(box.text, box.textX, box.baseline);
}

function drawCrosshair(ctx: CanvasRenderingContext2D, frame: ChartFrame, crosshair: ScreenPoint): void {
  const { layout } = frame.geometry;
  if (crosshair.x > layout.plotWidth) return;
  const bottom =
    frame.indicators.length > 0
      ? layout.indicatorTop + layout.indicatorHeight
      : layout.volumeTop + layout.volumeHeight;
  ctx.strokeStyle = `${frame.theme.mutedTextColor}88`;
  ctx.lineWidth = 1;
  ctx.setLineDash([3, 3]);
  ctx.beginPath();
  ctx.moveTo(crosshair.x, 0);
  ctx.lineTo(crosshair.x, bottom);
  ctx.moveTo(0, crosshair.y);
  ctx.lineTo(layout.plotWidth, crosshair.y);
  ctx.stroke();
}

/**
 * What a pointer move redraws over the kept base layer (an opaque canvas, `alpha: false`, of the
 * visible canvas's backing-store size). The frame keeps its stacking order: a dragged drawing and
 * the zoom box lie over the stored drawings but under the markers, the crosshair over everything.
 */
export function drawOverlayLayer(
  ctx: CanvasRenderingContext2D,
  base: CanvasImageSource,
  frame: ChartFrame,
  surface: Surface,
  scratch: PainterScratch,
): void {
  // With no display bar the canvas keeps what it showed.
  if (frame.geometry.bars.length === 0) return;
  const r = surface.pixelRatio;
  withSavedContext(ctx, () => {
    // The opaque base replaces every pixel, so no clearing pass is needed; drawn with plain
    // source-over it is a straight copy, about twice as fast as the "copy" operator in Skia's
    // software rasteriser.
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.drawImage(base, 0, 0);
    ctx.setTransform(r, 0, 0, r, 0, 0);
    const { working, zoomBox, crosshair } = frame;
    if (working !== null) {
      withSavedContext(ctx, () => {
        clipToPricePane(ctx, frame.geometry);
        paintAnnotation(ctx, working, frame.geometry, working.id === frame.selectedId, frame.theme.textColor);
      });
    }
    if (zoomBox !== null) withSavedContext(ctx, () => drawZoomBox(ctx, zoomBox, frame.theme.accentColor));
    withSavedContext(ctx, () => drawMarkers(ctx, frame, surface, scratch));
    withSavedContext(ctx, () => drawDateBox(ctx, frame, surface));
    if (crosshair !== null) withSavedContext(ctx, () => drawCrosshair(ctx, frame, crosshair));
  });
}
