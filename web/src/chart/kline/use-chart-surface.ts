import { useEffect, useLayoutEffect, useRef, useState, type RefObject } from 'react';
import { fallbackCanvasHeight, fallbackCanvasWidth } from './model/chart-constants';

export interface CanvasSize {
  width: number;
  height: number;
}

export interface ChartSurface {
  shellRef: RefObject<HTMLDivElement>;
  canvasRef: RefObject<HTMLCanvasElement>;
  /** The off-screen canvas that keeps what a pointer move does not change; null without a DOM. */
  baseLayer: HTMLCanvasElement | null;
  size: CanvasSize;
  /** The latest size and pixel ratio, for handlers and frames that run between renders. */
  sizeRef: { readonly current: CanvasSize };
  ratioRef: { readonly current: number };
}

function devicePixelRatioNow(): number {
  const ratio = typeof window === 'undefined' ? 1 : window.devicePixelRatio;
  return Number.isFinite(ratio) && ratio > 0 ? ratio : 1;
}

function sizeBackingStore(canvas: HTMLCanvasElement, size: CanvasSize, ratio: number): void {
  const width = Math.round(size.width * ratio);
  const height = Math.round(size.height * ratio);
  if (canvas.width !== width) canvas.width = width;
  if (canvas.height !== height) canvas.height = height;
}

function createBaseLayer(): HTMLCanvasElement | null {
  return typeof document === 'undefined' ? null : document.createElement('canvas');
}

/** The wrapper's content box as laid out now, or null before it has one. */
function measuredContentSize(shell: HTMLElement): CanvasSize | null {
  const style = window.getComputedStyle(shell);
  const padding = (a: string, b: string) =>
    (Number.parseFloat(a) || 0) + (Number.parseFloat(b) || 0);
  const width = Math.floor(shell.clientWidth - padding(style.paddingLeft, style.paddingRight));
  const height = Math.floor(shell.clientHeight - padding(style.paddingTop, style.paddingBottom));
  return width > 0 && height > 0 ? { width, height } : null;
}

/**
 * The canvas and its kept base layer at the wrapper's content size and the device pixel ratio.
 * `onStoreChange` is called whenever the backing stores were sized anew (and so are blank), before
 * the browser paints.
 */
export function useChartSurface(onStoreChange: () => void): ChartSurface {
  const shellRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [baseLayer] = useState(createBaseLayer);
  const [size, setSize] = useState<CanvasSize>({
    width: fallbackCanvasWidth,
    height: fallbackCanvasHeight,
  });
  const [pixelRatio, setPixelRatio] = useState(devicePixelRatioNow);
  const sizeRef = useRef(size);
  sizeRef.current = size;
  const ratioRef = useRef(pixelRatio);
  ratioRef.current = pixelRatio;
  const onStoreChangeRef = useRef(onStoreChange);
  onStoreChangeRef.current = onStoreChange;
  const sizedRef = useRef('');

  // The first frame is drawn at the wrapper's real size: a frame at the fallback size would be
  // thrown away as soon as the size is observed.
  useLayoutEffect(() => {
    const shell = shellRef.current;
    const measured = shell === null ? null : measuredContentSize(shell);
    if (measured === null) return;
    sizeRef.current = measured;
    setSize((old) =>
      old.width === measured.width && old.height === measured.height ? old : measured,
    );
  }, []);

  useLayoutEffect(() => {
    const shell = shellRef.current;
    if (shell === null || typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver((entries) => {
      const box = entries[entries.length - 1]?.contentRect;
      if (box === undefined) return;
      const width = Math.max(0, Math.floor(box.width));
      const height = Math.max(0, Math.floor(box.height));
      if (width === 0 || height === 0) return;
      setSize((old) => (old.width === width && old.height === height ? old : { width, height }));
    });
    observer.observe(shell);
    return () => observer.disconnect();
  }, []);

  // The device pixel ratio changes when the window moves to another screen or the page is zoomed.
  useEffect(() => {
    if (typeof window.matchMedia !== 'function') return undefined;
    const query = window.matchMedia(`(resolution: ${pixelRatio}dppx)`);
    const onChange = () => setPixelRatio(devicePixelRatioNow());
    query.addEventListener('change', onChange);
    return () => query.removeEventListener('change', onChange);
  }, [pixelRatio]);

  useLayoutEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return;
    sizeBackingStore(canvas, size, pixelRatio);
    canvas.style.width = `${size.width}px`;
    canvas.style.height = `${size.height}px`;
    if (baseLayer !== null) sizeBackingStore(baseLayer, size, pixelRatio);
    const key = `${size.width}x${size.height}@${pixelRatio}`;
    if (key === sizedRef.current) return;
    sizedRef.current = key;
    onStoreChangeRef.current();
  }, [baseLayer, size, pixelRatio]);

  return { shellRef, canvasRef, baseLayer, size, sizeRef, ratioRef };
}
