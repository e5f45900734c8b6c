/**
 * The outline of a polyline as a canvas stroke with butt caps and miter joins covers it: one
 * simple polygon, left side forward and right side back. Filling it paints the same area as
 * stroking the line, at about two thirds of the cost in Skia's software rasteriser, whose
 * stroker turns every segment and join into overlapping pieces.
 *
 * Only lines whose stroke is exactly that polygon get one: where a join would exceed the miter
 * limit (the canvas then bevels) or where an inner corner reaches past a neighbouring segment
 * (the stroke then shows the overlap), `build` answers false and the caller strokes as usual.
 */
export class SeriesRibbon {
  /** Points of the line, with repeated points dropped. */
  count = 0;
  private capacity = 0;
  xs = new Float64Array(0);
  ys = new Float64Array(0);
  /** The outline's left (`+normal`) and right side at each point. */
  leftX = new Float64Array(0);
  leftY = new Float64Array(0);
  rightX = new Float64Array(0);
  rightY = new Float64Array(0);
  private inset = new Float64Array(0);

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

  /** Fills the sides for a line `lineWidth` wide; false when the polygon would not match the stroke. */
  build(lineWidth: number, miterLimit: number): boolean {
    const n = this.count;
    if (n < 2) return true;
    const half = lineWidth / 2;
    const { xs, ys, inset } = this;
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
      // The join's miter vector: where the two offset edges meet on either side.
      const k = 1 + previousNx * nx + previousNy * ny;
      // The miter length over the half width is sqrt(2 / k); past the limit the canvas bevels.
      // Written so a non-finite point also declines, leaving it to the canvas's own stroke.
      if (!(k * miterLimit * miterLimit >= 2)) return false;
      const mx = ((previousNx + nx) / k) * half;
      const my = ((previousNy + ny) / k) * half;
      this.leftX[i] = (xs[i] as number) + mx;
      this.leftY[i] = (ys[i] as number) + my;
      this.rightX[i] = (xs[i] as number) - mx;
      this.rightY[i] = (ys[i] as number) - my;
      // How far the inner corner sits back along each segment.
      inset[i] = (Math.abs(previousNx * ny - previousNy * nx) / k) * half;
      previousNx = nx;
      previousNy = ny;
    }
    for (let i = 0; i < n - 1; i += 1) {
      const length = Math.hypot((xs[i + 1] as number) - (xs[i] as number), (ys[i + 1] as number) - (ys[i] as number));
      if (!((inset[i] as number) + (inset[i + 1] as number) <= length)) return false;
    }
    return true;
  }

  /** Adds the outline as one subpath, for `fill`, which closes it. */
  trace(ctx: CanvasRenderingContext2D): void {
    const n = this.count;
    if (n < 2) return;
    ctx.moveTo(this.leftX[0] as number, this.leftY[0] as number);
    for (let i = 1; i < n; i += 1) ctx.lineTo(this.leftX[i] as number, this.leftY[i] as number);
    for (let i = n - 1; i >= 0; i -= 1) ctx.lineTo(this.rightX[i] as number, this.rightY[i] as number);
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
    this.leftX = new Float64Array(capacity);
    this.leftY = new Float64Array(capacity);
    this.rightX = new Float64Array(capacity);
    this.rightY = new Float64Array(capacity);
    this.inset = new Float64Array(capacity);
    this.capacity = capacity;
  }
}
