// The two layers of a frame on the one visible canvas: the base layer, and what lies over it.
// A frame whose base changed draws both straight onto the visible canvas; the base is also kept
// on an off-screen canvas, from which a frame that changed only what lies over it is composed
// (the whole of it, or only the areas that changed).

import type { ChartFrame } from '../model/chart-frame';
import type { Rect } from '../model/overlay-bounds';
import type { DateBox } from '../model/time-axis';
import { drawPriceAndVolume } from './candle-renderer';
import { withSavedContext, type Pass, type PainterScratch, type Surface } from './draw-kit';
import { drawIndicatorPanes } from './indicator-renderer';
import { drawOverBase, drawStoredDrawings } from './marker-renderer';

/**
 * The cached layer under everything that changes with the pointer: background, grid, candles,
 * volume, averages, indicator panes and the stored drawings. With no display bar nothing is
 * drawn.
 */
export function drawBaseLayer(
  ctx: CanvasRenderingContext2D,
  frame: ChartFrame,
  surface: Surface,
  scratch: PainterScratch,
): void {
  if (frame.geometry.bars.length === 0) return;
  const r = surface.pixelRatio;
  const pass: Pass = { ctx, frame, surface, scratch };
  withSavedContext(ctx, () => {
    // The whole backing store, which at a fractional ratio ends a part of a pixel past the
    // layout: the overlay copies the base with plain source-over, so every pixel must be opaque.
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = frame.theme.chartBackground;
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    ctx.setTransform(r, 0, 0, r, 0, 0);
    drawPriceAndVolume(pass);
    drawIndicatorPanes(pass);
    drawStoredDrawings(pass);
  });
}

/**
 * What lies over the kept base layer (an opaque canvas, `alpha: false`, of the visible canvas's
 * backing-store size), drawn onto the visible canvas. `damage`, in device pixels, limits the
 * repaint to those areas: the base is copied back there and the parts over it are drawn clipped
 * to them; without it the whole canvas is composed.
 */
export function drawOverlayLayer(
  ctx: CanvasRenderingContext2D,
  base: CanvasImageSource,
  frame: ChartFrame,
  surface: Surface,
  scratch: PainterScratch,
  dateBox: DateBox | null,
  damage: readonly Rect[] | null = null,
): void {
  // With no display bar the canvas keeps what it showed.
  if (frame.geometry.bars.length === 0) return;
  if (damage !== null && damage.length === 0) return;
  const r = surface.pixelRatio;
  withSavedContext(ctx, () => {
    // The opaque base replaces every pixel it is copied over, so no clearing pass is needed;
    // drawn with plain source-over it is a straight copy, about twice as fast as the "copy"
    // operator in Skia's software rasteriser.
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    if (damage === null) {
      ctx.drawImage(base, 0, 0);
    } else {
      ctx.beginPath();
      for (const rect of damage) {
        ctx.drawImage(
          base,
          rect.x,
          rect.y,
          rect.width,
          rect.height,
          rect.x,
          rect.y,
          rect.width,
          rect.height,
        );
        ctx.rect(rect.x, rect.y, rect.width, rect.height);
      }
      ctx.clip();
    }
    ctx.setTransform(r, 0, 0, r, 0, 0);
    const cssDamage =
      damage?.map((rect) => ({
        x: rect.x / r,
        y: rect.y / r,
        width: rect.width / r,
        height: rect.height / r,
      })) ?? null;
    drawOverBase({ ctx, frame, surface, scratch }, dateBox, cssDamage);
  });
}

/** The whole frame straight onto `ctx`: the base layer, then what lies over it. */
export function drawWholeFrame(
  ctx: CanvasRenderingContext2D,
  frame: ChartFrame,
  surface: Surface,
  scratch: PainterScratch,
  dateBox: DateBox | null,
): void {
  if (frame.geometry.bars.length === 0) return;
  drawBaseLayer(ctx, frame, surface, scratch);
  const r = surface.pixelRatio;
  withSavedContext(ctx, () => {
    ctx.setTransform(r, 0, 0, r, 0, 0);
    drawOverBase({ ctx, frame, surface, scratch }, dateBox, null);
  });
}
