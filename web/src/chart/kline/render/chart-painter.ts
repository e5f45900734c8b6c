import type { ChartFrame } from '../model/chart-frame';
import { createPainterScratch, drawBaseLayer, type PainterScratch, type Surface } from './chart-renderer';
import { drawOverlayLayer } from './overlay-renderer';

/**
 * Paints one chart's frames: the base layer onto a kept off-screen canvas when it is out of date,
 * then the visible canvas from it and the parts that move. Each chart has its own painter, and
 * with it its own scratch buffers.
 */
export class ChartPainter {
  private readonly scratch: PainterScratch = createPainterScratch();

  paint(
    visible: CanvasRenderingContext2D,
    base: CanvasRenderingContext2D,
    frame: ChartFrame,
    surface: Surface,
    repaintBase: boolean,
  ): void {
    if (repaintBase) drawBaseLayer(base, frame, surface, this.scratch);
    drawOverlayLayer(visible, base.canvas, frame, surface, this.scratch);
  }
}
