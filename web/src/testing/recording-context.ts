/**
 * A 2D context that records every call (with the arguments of `drawImage` and `fillRect`, and the
 * line width of each `stroke`) and can
 * be told to fail in one of them.
 */
export function recordingContext(failOn?: string, size = { width: 900, height: 700 }) {
  const calls: string[] = [];
  const images: unknown[] = [];
  const drawnImages: unknown[][] = [];
  const filledRects: unknown[][] = [];
  /** The line width in force at each `stroke`. */
  const strokeWidths: number[] = [];
  const target: Record<string, unknown> = { canvas: { ...size } };
  const ctx = new Proxy(target, {
    get(object, key) {
      if (typeof key !== 'string') return undefined;
      if (key in object) return object[key];
      return (...args: unknown[]) => {
        calls.push(key);
        if (key === 'drawImage') {
          images.push(args[0]);
          drawnImages.push(args);
        }
        if (key === 'fillRect') filledRects.push(args);
        if (key === 'stroke')
          strokeWidths.push(typeof object.lineWidth === 'number' ? object.lineWidth : 1);
        if (key === failOn) throw new Error(`${key} failed`);
        return key === 'measureText' ? { width: String(args[0]).length * 7 } : undefined;
      };
    },
    set(object, key, value) {
      if (typeof key === 'string') object[key] = value;
      return true;
    },
  });
  return {
    ctx: ctx as unknown as CanvasRenderingContext2D,
    calls,
    images,
    drawnImages,
    filledRects,
    strokeWidths,
  };
}
