import type { ChartFrame } from '../model/chart-frame';
import type { InvalidationLevel } from '../model/invalidation';
import { deviceRect, type Rect } from '../model/overlay-bounds';
import { drawBaseLayer, drawOverlayLayer, drawWholeFrame } from './chart-layers';
import { createPainterScratch, type PainterScratch, type Surface } from './draw-kit';
import { dateBoxOf, movingPartsBounds } from './marker-renderer';

/**
 * Paints one chart's frames onto its visible canvas. A frame whose base layer changed is drawn
 * whole, straight onto the visible canvas: a replay step then costs one drawing of the chart and
 * no copy of it. The kept off-screen base layer is brought up to date later (`refreshKept`, in
 * idle time) or, at the latest, by the next frame that composes from it: one in which only the
 * markers changed, or only the parts that move with the pointer, which repaints just the areas
 * they left and entered. Each chart has its own painter, and with it its own scratch buffers.
 */
export class ChartPainter {
  private readonly scratch: PainterScratch = createPainterScratch();
  /** What the moving parts covered in the last frame, in CSS pixels; null before any frame. */
  private lastMoving: Rect[] | null = null;
  /** The backing store (size and ratio) of the last frame. */
  private lastStore = '';
  /** The backing store the kept base layer was drawn for; '' while it is behind the frames painted. */
  private keptFor = '';

  paint(
    visible: CanvasRenderingContext2D,
    base: CanvasRenderingContext2D,
    frame: ChartFrame,
    surface: Surface,
    level: InvalidationLevel,
  ): void {
    if (frame.geometry.bars.length === 0) return;
    const dateBox = dateBoxOf(visible, frame, surface, this.scratch.textSizes);
    const moving = movingPartsBounds(frame, dateBox);
    const { width, height } = visible.canvas;
    const store = storeKey(width, height, surface.pixelRatio);
    // A backing store sized anew is blank: nothing of the last frame is left on it.
    const previous = store === this.lastStore ? this.lastMoving : null;
    this.lastMoving = moving;
    this.lastStore = store;
    const keptCurrent = this.keptFor === store;
    // Composing from a stale kept layer would first need it drawn, which costs more than the
    // frame drawn whole, unless only the pointer's parts moved: they then repaint little of it.
    if (level === 'base' || previous === null || (level === 'markers' && !keptCurrent)) {
      drawWholeFrame(visible, frame, surface, this.scratch, dateBox);
      if (level === 'base') this.keptFor = '';
      return;
    }
    if (!keptCurrent) this.refreshKept(base, frame, surface);
    let damage: Rect[] | null = null;
    if (level === 'cursor') {
      damage = [];
      for (const rect of [...previous, ...moving]) {
        const device = deviceRect(rect, surface.pixelRatio, width, height);
        if (device !== null) damage.push(device);
      }
    }
    drawOverlayLayer(visible, base.canvas, frame, surface, this.scratch, dateBox, damage);
  }

  /** Whether the kept base layer is behind the frames painted. */
  keptIsStale(): boolean {
    return this.lastStore !== '' && this.keptFor !== this.lastStore;
  }

  /** Draws the kept base layer for `frame`, whose base is that of the last frame painted. */
  refreshKept(base: CanvasRenderingContext2D, frame: ChartFrame, surface: Surface): void {
    if (frame.geometry.bars.length === 0) return;
    drawBaseLayer(base, frame, surface, this.scratch);
    this.keptFor = storeKey(base.canvas.width, base.canvas.height, surface.pixelRatio);
  }
}

function storeKey(width: number, height: number, ratio: number): string {
  return `${width}x${height}@${ratio}`;
}
