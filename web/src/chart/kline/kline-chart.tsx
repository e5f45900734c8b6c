import { useCallback, useEffect, useLayoutEffect, useMemo, useRef, useState } from 'react';
import type { MouseEvent as ReactMouseEvent, PointerEvent as ReactPointerEvent } from 'react';
import type { Bar } from '../../market/market-types';
import type { BarPeriod } from '../../market/bar-period';
import type { IndicatorName, KdjSetting, MacdSetting, MovingAverageSetting } from '../chart-settings';
import type { ThemeSettings } from '../../theme/theme-settings';
import { fallbackCanvasHeight, fallbackCanvasWidth } from './model/chart-constants';
import { createFrameBuilder, createGeometryCache } from './model/chart-frame';
import { createPeriodStore, type SeriesNeeds } from './model/period-store';
import { chartFonts } from './render/chart-fonts';
import { ChartPainter } from './render/chart-painter';
import { runInIdleSlices } from './idle-slices';
import {
  doubleClick,
  initialInteractionState,
  isChartKey,
  leavePointer,
  movePointer,
  pressKey,
  pressPointer,
  releasePointer,
  wheel,
  type ChartReport,
  type InteractionContext,
  type InteractionState,
} from './model/chart-interaction';
import { ChartLegends } from './chart-legends';
import type { ChartAnnotation, ChartAnnotationPoint, ChartAnnotationType, ChartPosition, ChartTool, ChartTrade, ScreenPoint } from './model/chart-types';
import { clampViewToBars } from './model/chart-view';

export interface KLineChartProps {
  bars: readonly Bar[];
  currentIndex: number;
  position: ChartPosition;
  trades: readonly ChartTrade[];
  annotations: readonly ChartAnnotation[];
  tool: ChartTool;
  color: string;
  hideDate: boolean;
  blindStartIndex: number;
  period: BarPeriod;
  indicators: readonly IndicatorName[];
  movingAverages: readonly MovingAverageSetting[];
  macdSetting: MacdSetting;
  kdjSetting: KdjSetting;
  themeSettings: ThemeSettings;
  onAddAnnotation: (type: ChartAnnotationType, points: [ChartAnnotationPoint, ChartAnnotationPoint]) => void;
  onDeleteAnnotation: (id: string) => void;
  onUpdateAnnotation: (annotation: ChartAnnotation) => void;
  /**
   * A minute period over a long history is prepared in idle time while the period shown before
   * stays on screen: told the period being prepared, then null once it is shown (or given up for
   * another).
   */
  onPendingPeriodChange?: (period: BarPeriod | null) => void;
}

interface CanvasSize {
  width: number;
  height: number;
}

/** Fields of the view state that the base canvas, the legends or the data attributes show. */
function changesBase(a: InteractionState, b: InteractionState): boolean {
  return (
    a.view !== b.view ||
    a.selectedId !== b.selectedId ||
    a.maximised !== b.maximised ||
    a.volumeRatio !== b.volumeRatio ||
    a.weights !== b.weights
  );
}

function changesOverlay(a: InteractionState, b: InteractionState): boolean {
  return a.crosshair !== b.crosshair || a.working !== b.working || a.zoomBox !== b.zoomBox;
}

function isTextTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT' || target.isContentEditable;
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

/** The off-screen canvas that keeps what a pointer move does not change. */
function createBaseLayer(): HTMLCanvasElement | null {
  return typeof document === 'undefined' ? null : document.createElement('canvas');
}

/** The wrapper's content box as laid out now, or null before it has one. */
function measuredContentSize(shell: HTMLElement): CanvasSize | null {
  const style = window.getComputedStyle(shell);
  const padding = (a: string, b: string) => (Number.parseFloat(a) || 0) + (Number.parseFloat(b) || 0);
  const width = Math.floor(shell.clientWidth - padding(style.paddingLeft, style.paddingRight));
  const height = Math.floor(shell.clientHeight - padding(style.paddingTop, style.paddingBottom));
  return width > 0 && height > 0 ? { width, height } : null;
}

/**
 * The interactive candlestick chart. It keeps only view state (zoom, crosshair, selection, pane
 * sizes); drawings go out through the callbacks and come back as `annotations`.
 */
export function KLineChart(props: KLineChartProps) {
  const { bars, period, indicators, movingAverages, macdSetting, kdjSetting, themeSettings } = props;
  const shellRef = useRef<HTMLDivElement>(null);
  const canvasRef = useRef<HTMLCanvasElement>(null);
  const [baseLayer] = useState(createBaseLayer);
  const [size, setSize] = useState<CanvasSize>({ width: fallbackCanvasWidth, height: fallbackCanvasHeight });
  const [pixelRatio, setPixelRatio] = useState(devicePixelRatioNow);
  const [revision, setRevision] = useState(0);

  // Every period's data is kept while the chart is mounted, so a period seen before comes back at
  // once; the indicator list is compared by its names, as a caller may hand a fresh list.
  const [store] = useState(createPeriodStore);
  const indicatorsKey = indicators.join(',');
  const needs = useMemo<SeriesNeeds>(
    () => ({
      movingAverages,
      macd: macdSetting,
      kdj: kdjSetting,
      indicators: indicatorsKey === '' ? [] : indicatorsKey.split(','),
    }),
    [movingAverages, macdSetting, kdjSetting, indicatorsKey],
  );
  const [prepared, setPrepared] = useState(0);
  const shownData = useMemo(
    () => store.show(bars, period, needs),
    // `prepared` counts finished preparations: the period asked for can be shown now, though none
    // of the values read here changed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [store, bars, period, needs, prepared],
  );
  const { data, pending } = shownData;
  const n = data.bars.length;

  // Handlers and the frame loop read the latest values through refs, so the window and wheel
  // listeners are installed once.
  const propsRef = useRef(props);
  propsRef.current = props;
  const needsRef = useRef(needs);
  needsRef.current = needs;
  const dataRef = useRef(data);
  dataRef.current = data;
  const barsRef = useRef(bars);
  barsRef.current = bars;
  const sizeRef = useRef(size);
  sizeRef.current = size;
  const ratioRef = useRef(pixelRatio);
  ratioRef.current = pixelRatio;
  const stateRef = useRef<InteractionState>(initialInteractionState);

  const [geometryOf] = useState(createGeometryCache);
  const [buildFrame] = useState(createFrameBuilder);
  const [painter] = useState(() => new ChartPainter());
  // Reads only refs, so one function serves every render and every handler.
  const geometry = useCallback(
    () =>
      geometryOf({
        data: dataRef.current,
        width: sizeRef.current.width,
        height: sizeRef.current.height,
        indicators: propsRef.current.indicators,
        state: stateRef.current,
      }),
    [geometryOf],
  );

  const frameRef = useRef<number | null>(null);
  const baseDirtyRef = useRef(true);
  const hasDrawnRef = useRef(false);
  const drawnSizeRef = useRef('');

  const drawFrame = useCallback(() => {
    frameRef.current = null;
    const canvas = canvasRef.current;
    if (canvas === null || baseLayer === null) return;
    const visible = canvas.getContext('2d');
    // Opaque: the base fills every pixel with the chart background anyway, and an opaque source
    // lets the per-frame copy onto the visible canvas skip blending.
    const base = baseLayer.getContext('2d', { alpha: false });
    if (visible === null || base === null) return;
    const current = propsRef.current;
    const frame = buildFrame({
      data: dataRef.current,
      geometry: geometry(),
      movingAverages: current.movingAverages,
      indicators: current.indicators,
      theme: current.themeSettings,
      annotations: current.annotations,
      trades: current.trades,
      position: current.position,
      hideDate: current.hideDate,
      blindStartIndex: current.blindStartIndex,
      state: stateRef.current,
    });
    const surface = { pixelRatio: ratioRef.current, fonts: chartFonts(window.innerWidth, navigator.userAgent) };
    const repaintBase = baseDirtyRef.current;
    baseDirtyRef.current = false;
    hasDrawnRef.current = true;
    painter.paint(visible, base, frame, surface, repaintBase);
  }, [baseLayer, geometry, buildFrame, painter]);

  const requestFrame = useCallback(
    (full: boolean) => {
      if (full) baseDirtyRef.current = true;
      if (frameRef.current === null) frameRef.current = requestAnimationFrame(drawFrame);
    },
    [drawFrame],
  );

  const apply = useCallback(
    (next: InteractionState) => {
      const previous = stateRef.current;
      if (next === previous) return;
      stateRef.current = next;
      if (changesBase(previous, next)) setRevision((r) => r + 1);
      else if (changesOverlay(previous, next)) requestFrame(false);
    },
    [requestFrame],
  );

  const report = useCallback((outcome: ChartReport | null) => {
    if (outcome === null) return;
    const current = propsRef.current;
    if (outcome.kind === 'add') current.onAddAnnotation(outcome.type, outcome.points);
    else if (outcome.kind === 'update') current.onUpdateAnnotation(outcome.annotation);
    else current.onDeleteAnnotation(outcome.id);
  }, []);

  const interactionContext = (): InteractionContext => ({
    geometry: geometry(),
    annotations: propsRef.current.annotations,
    tool: propsRef.current.tool,
    color: propsRef.current.color,
  });

  // Each revealed bar brings the view back to the newest bar at the zoom the user chose.
  const seenIndexRef = useRef(props.currentIndex);
  const seenCountRef = useRef(n);
  useLayoutEffect(() => {
    let state = stateRef.current;
    if (seenCountRef.current !== n) {
      seenCountRef.current = n;
      const view = clampViewToBars(state.view, n);
      if (view !== state.view) state = { ...state, view };
    }
    if (seenIndexRef.current !== props.currentIndex) {
      seenIndexRef.current = props.currentIndex;
      if (state.view.rightOffset !== 0) state = { ...state, view: { ...state.view, rightOffset: 0 } };
    }
    apply(state);
  }, [n, props.currentIndex, apply]);

  // The first frame is drawn at the wrapper's real size: a frame at the fallback size would be
  // thrown away as soon as the size is observed.
  useLayoutEffect(() => {
    const shell = shellRef.current;
    const measured = shell === null ? null : measuredContentSize(shell);
    if (measured === null) return;
    sizeRef.current = measured;
    setSize((old) => (old.width === measured.width && old.height === measured.height ? old : measured));
  }, []);

  // Canvas size from the wrapper's content box.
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
    if (key === drawnSizeRef.current) return;
    drawnSizeRef.current = key;
    // A new backing store is blank: redraw before the browser paints, or a window being resized
    // would flash an empty chart on every step.
    if (hasDrawnRef.current) {
      if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
      baseDirtyRef.current = true;
      drawFrame();
    } else {
      requestFrame(true);
    }
  }, [baseLayer, size, pixelRatio, drawFrame, requestFrame]);

  // A period being prepared: in idle slices, each reading the latest bars and settings; another
  // period asked for, or unmounting, stops it.
  useEffect(() => {
    if (pending === null) return undefined;
    return runInIdleSlices((shouldYield) => {
      const more = store.work(barsRef.current, needsRef.current, shouldYield);
      if (!more) setPrepared((count) => count + 1);
      return more;
    });
  }, [store, pending]);

  const reportPendingRef = useRef(props.onPendingPeriodChange);
  reportPendingRef.current = props.onPendingPeriodChange;
  const reportedPendingRef = useRef<BarPeriod | null>(null);
  useEffect(() => {
    if (reportedPendingRef.current === pending) return;
    reportedPendingRef.current = pending;
    reportPendingRef.current?.(pending);
  }, [pending]);

  // Everything the base layer shows: redraw it whole on the next frame.
  useEffect(() => {
    requestFrame(true);
  }, [requestFrame, revision, data, props.annotations, indicatorsKey, movingAverages, themeSettings]);

  // The markers and the date box are drawn with every frame over the kept base layer.
  useEffect(() => {
    requestFrame(false);
  }, [requestFrame, props.trades, props.position, props.hideDate, props.blindStartIndex]);

  useEffect(
    () => () => {
      if (frameRef.current !== null) cancelAnimationFrame(frameRef.current);
      frameRef.current = null;
    },
    [],
  );

  // Keys act anywhere in the window while the chart is mounted, except while typing.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isChartKey(event.key) || isTextTarget(event.target)) return;
      const outcome = pressKey(stateRef.current, event.key, geometry());
      if (outcome === null) return;
      event.preventDefault();
      apply(outcome.state);
      report(outcome.report);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, [apply, report, geometry]);

  // React's wheel listener is passive; the page must not scroll while the chart zooms.
  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return undefined;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      const rect = canvas.getBoundingClientRect();
      apply(wheel(stateRef.current, event.deltaY, event.clientX - rect.left, geometry()));
    };
    canvas.addEventListener('wheel', onWheel, { passive: false });
    return () => canvas.removeEventListener('wheel', onWheel);
  }, [apply, geometry]);

  const pointOf = (event: { clientX: number; clientY: number; currentTarget: Element }): ScreenPoint => {
    const rect = event.currentTarget.getBoundingClientRect();
    return { x: event.clientX - rect.left, y: event.clientY - rect.top };
  };

  const onPointerDown = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    if (event.button !== 0) return;
    const next = pressPointer(stateRef.current, pointOf(event), interactionContext());
    if (next === null) return;
    event.currentTarget.setPointerCapture?.(event.pointerId);
    apply(next);
  };
  const onPointerMove = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    apply(movePointer(stateRef.current, pointOf(event), interactionContext()));
  };
  const onPointerUp = (event: ReactPointerEvent<HTMLCanvasElement>) => {
    if (stateRef.current.drag === null) return;
    const outcome = releasePointer(stateRef.current, pointOf(event), interactionContext());
    if (event.currentTarget.hasPointerCapture?.(event.pointerId)) event.currentTarget.releasePointerCapture(event.pointerId);
    apply(outcome.state);
    report(outcome.report);
  };
  const onPointerLeave = () => apply(leavePointer(stateRef.current));
  const onDoubleClick = (event: ReactMouseEvent<HTMLCanvasElement>) => {
    apply(doubleClick(stateRef.current, pointOf(event), geometry()));
  };

  const shown = geometry();
  const state = stateRef.current;
  return (
    <div
      ref={shellRef}
      className="chart-shell"
      data-period={data.period}
      data-pending-period={pending ?? undefined}
      data-indicators={indicatorsKey}
      data-visible-count={Math.min(state.view.visibleCount, n)}
      data-bar-count={n}
    >
      <canvas
        ref={canvasRef}
        className={`market-canvas tool-${props.tool}`}
        onPointerDown={onPointerDown}
        onPointerMove={onPointerMove}
        onPointerUp={onPointerUp}
        onPointerCancel={onPointerLeave}
        onPointerLeave={onPointerLeave}
        onDoubleClick={onDoubleClick}
      />
      <ChartLegends
        geometry={shown}
        values={data.values}
        movingAverages={movingAverages}
        macdSetting={macdSetting}
        kdjSetting={kdjSetting}
        theme={themeSettings}
      />
    </div>
  );
}
