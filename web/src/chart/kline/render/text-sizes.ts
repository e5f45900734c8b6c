import type { TextSize } from '../../label-space';

/** Entries kept before the sizes start afresh: a few frames' worth of distinct texts at most. */
const defaultLimit = 512;

/**
 * The sizes of texts already measured, by font. A measure costs the canvas a shaping of the text
 * (tens of microseconds a text in Chromium), and every frame of a replay step measures the price
 * scale's texts again, most of them unchanged since the frame before. Sizes depend only on the
 * font and the text: the chart uses installed fonts, none that loads later and would change them.
 */
export class TextSizes {
  private readonly sizes = new Map<string, TextSize>();

  constructor(private readonly limit = defaultLimit) {}

  /**
   * The size of `text` in `font`, measured on `ctx` (which is then left in that font) unless
   * known. Where the context reports no ink extents, the font size stands in: most of it above
   * the baseline, a little below.
   */
  measure(ctx: CanvasRenderingContext2D, font: string, fontSize: number, text: string): TextSize {
    const key = `${font}\n${text}`;
    let size = this.sizes.get(key);
    if (size === undefined) {
      ctx.font = font;
      const metrics = ctx.measureText(text);
      size = {
        width: metrics.width,
        ascent: metrics.actualBoundingBoxAscent ?? fontSize * 0.8,
        descent: metrics.actualBoundingBoxDescent ?? fontSize * 0.2,
      };
      if (this.sizes.size >= this.limit) this.sizes.clear();
      this.sizes.set(key, size);
    }
    return size;
  }
}
