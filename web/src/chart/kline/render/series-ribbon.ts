/**
 * A polyline and its copies offset sideways, as the edges of a canvas stroke with miter joins
 * lie: at each point the miter vector of the two segments meeting there.
 *
 * A line wider than a device pixel is drawn as a few 1-device-pixel hairlines side by side, at
 * most half a device pixel apart, across its width. Skia's software rasteriser draws hairlines
 * with a dedicated line walker, while a wide stroke (or its outline filled) goes through the
 * general scan converter: at pixel ratio 2 the bundle costs about a third of the stroke and
 * covers the same pixels, a little lighter on steep segments.
 *
 * Where a join would exceed the miter limit (the canvas then bevels) `build` answers false and
 * the caller strokes as usual.
 */
export class SeriesRibbon {
  /** Points of the line, with repeated points dropped. */
  count = 0;
  private capacity = 0;
  xs = new Float64Array(0);
  ys = new Float64Array(0);
  /** At each point, where an edge one unit to the left (`+normal`) lies, relative to the point. */
  miterX = new Float64Array(0);
  miterY = new Float64Array(0);

  clear(): void {
    this.count = 0;
  }

  push(x: number, y: number): void {
    const n = this.count;
    if (n > 0 && this.xs[n - 1] === x && this.ys[n - 1] === y) return;
    if (n === this.capacity) this.grow();
    this.xs[n] = x;
    this.ys[n] = y;
    this.count = n + 1;
  }

  /** Computes the miter vectors; false where a join would pass the miter limit. */
  build(miterLimit: number): boolean {
    const n = this.count;
    if (n < 2) return true;
    const { xs, ys, miterX, miterY } = this;
    let previousNx = 0;
    let previousNy = 0;
    for (let i = 0; i < n; i += 1) {
      let nx = previousNx;
      let ny = previousNy;
      if (i < n - 1) {
        const dx = (xs[i + 1] as number) - (xs[i] as number);
        const dy = (ys[i + 1] as number) - (ys[i] as number);
        const length = Math.hypot(dx, dy);
        nx = -dy / length;
        ny = dx / length;
      }
      if (i === 0) {
        previousNx = nx;
        previousNy = ny;
      }
      const k = 1 + previousNx * nx + previousNy * ny;
      // The miter length over the half width is sqrt(2 / k); past the limit the canvas bevels.
      // Written so a non-finite point also declines, leaving it to the canvas's own stroke.
      if (!(k * miterLimit * miterLimit >= 2)) return false;
      miterX[i] = (previousNx + nx) / k;
      miterY[i] = (previousNy + ny) / k;
      previousNx = nx;
      previousNy = ny;
    }
    return true;
  }

  /** Adds the line moved `offset` to its left as one open subpath (for `stroke`). */
  traceOffset(ctx: CanvasRenderingContext2D, offset: number): void {
    const n = this.count;
    if (n < 2) return;
    const { xs, ys, miterX, miterY } = this;
    ctx.moveTo(
      (xs[0] as number) + (miterX[0] as number) * offset,
      (ys[0] as number) + (miterY[0] as number) * offset,
    );
    for (let i = 1; i < n; i += 1) {
      ctx.lineTo(
        (xs[i] as number) + (miterX[i] as number) * offset,
        (ys[i] as number) + (miterY[i] as number) * offset,
      );
    }
  }

  private grow(): void {
    const capacity = Math.max(256, this.capacity * 2);
    const copy = (from: Float64Array) => {
      const to = new Float64Array(capacity);
      to.set(from);
      return to;
    };
    this.xs = copy(this.xs);
    this.ys = copy(this.ys);
    this.miterX = new Float64Array(capacity);
    this.miterY = new Float64Array(capacity);
    this.capacity = capacity;
  }
}

/** Hairlines at most this far apart (device pixels) fill a wide line without a visible gap. */
const hairlineSpacing = 0.5;

/**
 * The offsets, in device pixels from the centre, of the 1-device-pixel hairlines that together
 * cover a line `deviceWidth` device pixels wide; empty for a line a hairline draws alone.
 */
export function hairlineOffsets(deviceWidth: number): number[] {
  if (!(deviceWidth > 1)) return [];
  const span = deviceWidth - 1;
  const count = Math.max(2, Math.ceil(span / hairlineSpacing - 1e-9) + 1);
  return Array.from({ length: count }, (_, i) => -span / 2 + (span * i) / (count - 1));
}
