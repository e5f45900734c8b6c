// The markers and drawings: the stored drawings (kept with the base layer), and what is drawn over
// the base layer on every frame: a drawing being dragged, the zoom box, the training-start flag,
// trade markers, the position line, the blind time labels, the date box and the crosshair.

import type { ChartFrame } from '../model/chart-frame';
import { yOfPrice } from '../model/chart-geometry';
import type { ChartLayout } from '../model/chart-layout';
import {
  flagHeight,
  flagTipDrop,
  flagWidth,
  timeLabelHeight,
  tradeMarkerWidth,
} from '../model/chart-metrics';
import type { ChartPosition, ScreenPoint } from '../model/chart-types';
import type { ZoomBox } from '../model/chart-view';
import {
  crosshairBottom,
  crosshairRects,
  drawingRect,
  inflateRect,
  zoomBoxRect,
  type Rect,
} from '../model/overlay-bounds';
import { tradeMarkerShapes, trainingStartFlag } from '../model/marker-geometry';
import { blindAxisLabels, dateBoxTarget, placeDateBox, type DateBox } from '../model/time-axis';
import { paintAnnotation } from './annotation-painter';
import {
  clipToPricePane,
  drawLabels,
  horizontalLine,
  withSavedContext,
  type Pass,
  type Surface,
} from './draw-kit';
import type { TextSizes } from './text-sizes';

const longPositionColor = '#ffb35d';
const shortPositionColor = '#60e3bd';

/** The average-price line of the open position: long first, and only inside the price scale. */
export function positionLine(
  position: ChartPosition,
  layout: Pick<ChartLayout, 'minPrice' | 'maxPrice'>,
): { price: number; color: string } | null {
  let line: { price: number; color: string };
  if (position.longQuantity > 0)
    line = { price: position.longAveragePrice, color: longPositionColor };
  else if (position.shortQuantity > 0)
    line = { price: position.shortAveragePrice, color: shortPositionColor };
  else return null;
  return line.price >= layout.minPrice && line.price <= layout.maxPrice ? line : null;
}

/** Every stored drawing in list order, clipped to the price pane; part of the base layer. */
export function drawStoredDrawings({ ctx, frame }: Pass): void {
  withSavedContext(ctx, () => {
    clipToPricePane(ctx, frame.geometry);
    for (const annotation of frame.annotations) {
      paintAnnotation(
        ctx,
        annotation,
        frame.geometry,
        annotation.id === frame.selectedId,
        frame.theme.textColor,
      );
    }
  });
}

function drawWorkingCopy({ ctx, frame }: Pass): void {
  const { working } = frame;
  if (working === null) return;
  clipToPricePane(ctx, frame.geometry);
  paintAnnotation(
    ctx,
    working,
    frame.geometry,
    working.id === frame.selectedId,
    frame.theme.textColor,
  );
}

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

function drawTrainingStart({ ctx, frame }: Pass): void {
  const flag = trainingStartFlag(frame.geometry, frame.blindStartIndex);
  if (flag === null) return;
  const { x, top } = flag;
  ctx.strokeStyle = frame.theme.accentColor;
  ctx.fillStyle = frame.theme.accentColor;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(x, flag.poleBottom);
  ctx.lineTo(x, top);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(x, top);
  ctx.lineTo(x + flagWidth, top + flagTipDrop);
  ctx.lineTo(x, top + flagHeight);
  ctx.closePath();
  ctx.fill();
}

function drawTradeMarkers({ ctx, frame }: Pass): void {
  const { theme } = frame;
  const halfWidth = tradeMarkerWidth / 2;
  for (const { x, tip, base, buying } of tradeMarkerShapes(frame.geometry, frame.trades)) {
    ctx.fillStyle = buying ? theme.upColor : theme.downColor;
    ctx.beginPath();
    ctx.moveTo(x, tip);
    ctx.lineTo(x - halfWidth, base);
    ctx.lineTo(x + halfWidth, base);
    ctx.closePath();
    ctx.fill();
  }
}

function drawPositionLine({ ctx, frame }: Pass): void {
  const { layout } = frame.geometry;
  const line = positionLine(frame.position, layout);
  if (line === null) return;
  ctx.strokeStyle = line.color;
  ctx.lineWidth = 1;
  ctx.setLineDash([5, 4]);
  horizontalLine(ctx, yOfPrice(line.price, layout), layout.plotWidth);
}

function drawBlindAxis({ ctx, frame, surface }: Pass): void {
  if (!frame.hideDate) return;
  ctx.fillStyle = frame.theme.mutedTextColor;
  ctx.font = surface.fonts.boldLabel;
  drawLabels(
    ctx,
    blindAxisLabels(frame.geometry.layout, frame.geometry.bars, frame.blindStartIndex).map(
      (label) => ({ ...label, align: 'left' as const }),
    ),
  );
}

/**
 * The training start, the trade markers, the position line and the blind time labels. They lie
 * over a dragged drawing and the zoom box, so they are drawn with what moves, not kept with the
 * base layer; they are few and cheap, unlike the candles and series.
 */
function drawMarkers(pass: Pass, damage: readonly Rect[] | null): void {
  for (const step of [drawTrainingStart, drawTradeMarkers, drawPositionLine]) {
    withSavedContext(pass.ctx, () => step(pass));
  }
  // Texts are the dearest of the markers: the time labels are left alone when no repainted
  // area reaches their strip at the bottom.
  const { layout } = pass.frame.geometry;
  const strip = {
    x: 0,
    y: layout.height - timeLabelHeight,
    width: layout.width,
    height: timeLabelHeight,
  };
  if (damage === null || damage.some((rect) => intersects(rect, strip)))
    withSavedContext(pass.ctx, () => drawBlindAxis(pass));
}

function intersects(a: Rect, b: Rect): boolean {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

/** The date box of the bar under the crosshair, measured in the box's font; null when none is shown. */
export function dateBoxOf(
  ctx: CanvasRenderingContext2D,
  frame: ChartFrame,
  surface: Surface,
  textSizes: TextSizes,
): DateBox | null {
  const { geometry } = frame;
  const target = dateBoxTarget(frame.crosshair, frame.hideDate, geometry.layout, geometry.bars);
  if (target === null) return null;
  const { fonts } = surface;
  let width = 0;
  withSavedContext(ctx, () => {
    width = textSizes.measure(ctx, fonts.boldBase, fonts.baseSize, target.text).width;
  });
  return placeDateBox(target.text, width, target.centreX, fonts.baseSize, geometry.layout);
}

function drawDateBox({ ctx, frame, surface }: Pass, box: DateBox): void {
  const { theme } = frame;
  ctx.font = surface.fonts.boldBase;
  ctx.fillStyle = theme.panelHeaderBackground;
  ctx.fillRect(box.left, box.top, box.width, box.height);
  ctx.strokeStyle = theme.borderColor;
  ctx.lineWidth = 1;
  ctx.strokeRect(box.left, box.top, box.width, box.height);
  ctx.fillStyle = theme.textColor;
  drawLabels(ctx, [{ text: box.text, x: box.textX, y: box.baseline, align: 'center' }]);
}

/** The crosshair's dash pattern: 3 px drawn, 3 px left out, from each line's start. */
const crosshairDash = 3;

/**
 * The crosshair's two dashed lines, 1 px wide: each dash is the rectangle that a butt-capped dash
 * of the stroke covers, all in one path so the crossing is painted once, as a stroke paints it.
 * Filled, they skip the stroker's dashing, which is most of a pointer move's drawing.
 */
function drawCrosshair({ ctx, frame }: Pass, crosshair: ScreenPoint): void {
  const { layout } = frame.geometry;
  if (crosshair.x > layout.plotWidth) return;
  const bottom = crosshairBottom(layout, frame.indicators.length > 0);
  ctx.fillStyle = `${frame.theme.mutedTextColor}88`;
  ctx.beginPath();
  for (let y = 0; y < bottom; y += 2 * crosshairDash)
    ctx.rect(crosshair.x - 0.5, y, 1, Math.min(crosshairDash, bottom - y));
  for (let x = 0; x < layout.plotWidth; x += 2 * crosshairDash) {
    ctx.rect(x, crosshair.y - 0.5, Math.min(crosshairDash, layout.plotWidth - x), 1);
  }
  ctx.fill();
}

/**
 * Everything over the base layer, in stacking order: a dragged drawing and the zoom box lie over
 * the stored drawings but under the markers, the crosshair over everything.
 */
export function drawOverBase(
  pass: Pass,
  dateBox: DateBox | null,
  damage: readonly Rect[] | null = null,
): void {
  const { ctx, frame } = pass;
  const { zoomBox, crosshair } = frame;
  withSavedContext(ctx, () => drawWorkingCopy(pass));
  if (zoomBox !== null)
    withSavedContext(ctx, () => drawZoomBox(ctx, zoomBox, frame.theme.accentColor));
  withSavedContext(ctx, () => drawMarkers(pass, damage));
  if (dateBox !== null) withSavedContext(ctx, () => drawDateBox(pass, dateBox));
  if (crosshair !== null) withSavedContext(ctx, () => drawCrosshair(pass, crosshair));
}

/** The areas that the parts moving with the pointer cover in this frame, in CSS pixels. */
export function movingPartsBounds(frame: ChartFrame, dateBox: DateBox | null): Rect[] {
  const { geometry } = frame;
  const rects = crosshairRects(frame.crosshair, geometry.layout, frame.indicators.length > 0);
  const drawing = drawingRect(frame.working, geometry);
  if (drawing !== null) rects.push(drawing);
  const box = zoomBoxRect(frame.zoomBox);
  if (box !== null) rects.push(box);
  if (dateBox !== null)
    rects.push(
      inflateRect(
        { x: dateBox.left, y: dateBox.top, width: dateBox.width, height: dateBox.height },
        2,
      ),
    );
  return rects;
}
