import type { Box } from '../label-space';

/**
 * The extents of the legends laid over the canvas, in the canvas's CSS pixels, as laid out now.
 * Read when the base layer is drawn, after the legends have rendered their latest values.
 */
export function legendBoxesOf(shell: HTMLElement | null, canvas: HTMLCanvasElement): Box[] {
  if (shell === null) return [];
  const origin = canvas.getBoundingClientRect();
  return [...shell.querySelectorAll(':scope > .ma-legend, :scope > .volume-legend, :scope > .indicator-legend')]
    .map((legend) => legend.getBoundingClientRect())
    .filter((rect) => rect.width > 0 && rect.height > 0)
    .map((rect) => ({ left: rect.left - origin.left, top: rect.top - origin.top, right: rect.right - origin.left, bottom: rect.bottom - origin.top }));
}
