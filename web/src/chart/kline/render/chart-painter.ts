import type { ChartFrame } from '../model/chart-frame';
import type { InvalidationLevel } from '../model/invalidation';
import { deviceRect, type Rect } from '../model/overlay-bounds';
import { drawBaseLayer, drawOverlayLayer } from './chart-layers';
import { createPainterScratch, type PainterScratch, type Surface } from './draw-kit';
import { dateBoxOf, movingPartsBounds } from './marker-renderer';

/**
 * Paints one chart's frames onto its visible canvas: the base layer onto a kept off-screen canvas
 * when it is out of date, then the visible canvas from it. A frame in which only the parts that
 * move with the pointer changed repaints just the areas they left and entered. Each chart has its
 * own painter, and with it its own scratch buffers.
 */
export class ChartPainter {
  private readonly scratch: PainterScratch = createPainterScratch();
  /** What the moving parts covered in the last frame, in CSS pixels; null when it must be redone whole. */
  private lastMoving: Rect[] | null = null;
  private lastStore = '';

  paint(visible: CanvasRenderingContext2D, base: CanvasRenderingContext2D, frame: ChartFrame, surface: Surface, level: InvalidationLevel): void {
    if (frame.geometry.bars.length === 0) return;
    if (level === 'base') drawBaseLayer(base, frame, surface, this.scratch);
    const dateBox = dateBoxOf(visible, frame, surface);
    const moving = movingPartsBounds(frame, dateBox);
    const { width, height } = visible.canvas;
    const store = `${width}x${height}@${surface.pixelRatio}`;
    let damage: Rect[] | null = null;
    if (level === 'cursor' && this.lastMoving !== null && store === this.lastStore) {
      damage = [];
      for (const rect of [...this.lastMoving, ...moving]) {
        const device = deviceRect(rect, surface.pixelRatio, width, height);
        if (device !== null) damage.push(device);
      }
    }
    drawOverlayLayer(visible, base.canvas, frame, surface, this.scratch, dateBox, damage);
    this.lastMoving = moving;
    this.lastStore = store;
  }
}
