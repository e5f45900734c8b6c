import { useCallback, useEffect, useLayoutEffect, useRef, useState } from 'react';
import type { Bar } from '../../market/market-types';
import type { BarPeriod } from '../../market/bar-period';
import type {
  IndicatorName,
  KdjSetting,
  MacdSetting,
  MovingAverageSetting,
} from '../chart-settings';
import type { ThemeSettings } from '../../theme/theme-settings';
import { createFrameBuilder, createGeometryCache } from './model/chart-frame';
import {
  initialInteractionState,
  type ChartReport,
  type InteractionState,
} from './model/chart-interaction';
import type {
  ChartAnnotation,
  ChartAnnotationPoint,
  ChartAnnotationType,
  ChartPosition,
  ChartTool,
  ChartTrade,
} from './model/chart-types';
import { clampViewToBars } from './model/chart-view';
import { invalidationOfState, type InvalidationLevel } from './model/invalidation';
import { chartFonts } from './render/chart-fonts';
import { ChartPainter } from './render/chart-painter';
import { ChartLegends } from './chart-legends';
import { useLegendBoxes } from './legend-boxes';
import { useChartData } from './use-chart-data';
import { useChartInput } from './use-chart-input';
import { useChartSurface } from './use-chart-surface';
import { useFrameLoop } from './use-frame-loop';
import { useLayerUpkeep } from './use-layer-upkeep';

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
  onAddAnnotation: (
    type: ChartAnnotationType,
    points: [ChartAnnotationPoint, ChartAnnotationPoint],
  ) => void;
  onDeleteAnnotation: (id: string) => void;
  onUpdateAnnotation: (annotation: ChartAnnotation) => void;
  /**
   * A minute period over a long history is prepared in idle time while the period shown before
   * stays on screen: told the period being prepared, then null once it is shown (or given up for
   * another).
   */
  onPendingPeriodChange?: (period: BarPeriod | null) => void;
}

/**
 * The interactive candlestick chart. It keeps only view state (zoom, crosshair, selection, pane
 * sizes); drawings go out through the callbacks and come back as `annotations`.
 */
export function KLineChart(props: KLineChartProps) {
  const { data, pending } = useChartData(props);
  const n = data.bars.length;
  const propsRef = useRef(props);
  propsRef.current = props;
  const dataRef = useRef(data);
  dataRef.current = data;
  const stateRef = useRef<InteractionState>(initialInteractionState);
  const [, setRevision] = useState(0);

  const [geometryOf] = useState(createGeometryCache);
  const [buildFrame] = useState(createFrameBuilder);
  const [painter] = useState(() => new ChartPainter());

  const contexts = () => {
    const visible = surface.canvasRef.current?.getContext('2d') ?? null;
    // Opaque: the base fills every pixel with the chart background anyway, and an opaque source
    // lets the copies onto the visible canvas skip blending.
    const base = surface.baseLayer?.getContext('2d', { alpha: false }) ?? null;
    return visible === null || base === null ? null : { visible, base };
  };
  const frameNow = () => {
    const current = propsRef.current;
    const shown = dataRef.current;
    return buildFrame({
      data: shown,
      geometry: geometry(),
      movingAverages: shown.needs.movingAverages,
      indicators: shown.needs.indicators,
      theme: current.themeSettings,
      annotations: current.annotations,
      trades: current.trades,
      position: current.position,
      hideDate: current.hideDate,
      blindStartIndex: current.blindStartIndex,
      legendBoxes: legends.current,
      state: stateRef.current,
    });
  };
  const surfaceNow = () => ({
    pixelRatio: surface.ratioRef.current,
    fonts: chartFonts(window.innerWidth, navigator.userAgent),
  });
  const paint = (level: InvalidationLevel) => {
    const targets = contexts();
    if (targets === null) return;
    painter.paint(targets.visible, targets.base, frameNow(), surfaceNow(), level);
    upkeep.afterPaint();
  };
  const upkeep = useLayerUpkeep({
    keptIsStale: () => painter.keptIsStale(),
    refreshKept: () => {
      const targets = contexts();
      if (targets !== null) painter.refreshKept(targets.base, frameNow(), surfaceNow());
    },
    redrawWhole: () => frames.invalidate('base'),
  });
  const frames = useFrameLoop(paint);
  // A new backing store is blank: repaint before the browser paints, or a window being resized
  // would flash an empty chart on every step. The legend may have changed size with it.
  const surface = useChartSurface(() => {
    legends.measureNow();
    if (frames.hasPainted()) frames.paintNow('base');
    else frames.invalidate('base');
  });
  // The price pane's texts keep clear of the legend: when it changes size, they are placed again
  // before the browser paints.
  const legends = useLegendBoxes(surface.shellRef, () => {
    if (frames.hasPainted()) frames.paintNow('base');
  });

  // Reads only refs, so one function serves every render and every handler.
  const geometry = useCallback(
    () =>
      geometryOf({
        data: dataRef.current,
        width: surface.sizeRef.current.width,
        height: surface.sizeRef.current.height,
        indicators: dataRef.current.needs.indicators,
        state: stateRef.current,
      }),
    [geometryOf, surface.sizeRef],
  );

  const { invalidate } = frames;
  const apply = useCallback(
    (next: InteractionState) => {
      const previous = stateRef.current;
      if (next === previous) return;
      stateRef.current = next;
      const level = invalidationOfState(previous, next);
      // The legends and data attributes follow the view, so a base change renders again.
      if (level === 'base') setRevision((r) => r + 1);
      if (level !== null) invalidate(level);
    },
    [invalidate],
  );
  const report = useCallback((outcome: ChartReport | null) => {
    if (outcome === null) return;
    const current = propsRef.current;
    if (outcome.kind === 'add') current.onAddAnnotation(outcome.type, outcome.points);
    else if (outcome.kind === 'update') current.onUpdateAnnotation(outcome.annotation);
    else current.onDeleteAnnotation(outcome.id);
  }, []);
  const handlers = useChartInput({
    canvasRef: surface.canvasRef,
    state: () => stateRef.current,
    apply,
    report,
    geometry,
    context: () => ({
      geometry: geometry(),
      annotations: propsRef.current.annotations,
      tool: propsRef.current.tool,
      color: propsRef.current.color,
    }),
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
      if (state.view.rightOffset !== 0)
        state = { ...state, view: { ...state.view, rightOffset: 0 } };
    }
    apply(state);
  }, [n, props.currentIndex, apply]);

  // What the kept base layer shows, and what is composed over it.
  // The price pane's texts keep clear of the trade markers and the flag, so those redraw the base.
  useEffect(
    () => invalidate('base'),
    [invalidate, data, props.annotations, props.themeSettings, props.trades, props.blindStartIndex],
  );
  useEffect(() => invalidate('markers'), [invalidate, props.position, props.hideDate]);

  const state = stateRef.current;
  return (
    <div
      ref={surface.shellRef}
      className="chart-shell"
      data-period={data.period}
      data-pending-period={pending ?? undefined}
      data-indicators={props.indicators.join(',')}
      data-visible-count={Math.min(state.view.visibleCount, n)}
      data-bar-count={n}
    >
      <canvas
        ref={surface.canvasRef}
        className={`market-canvas tool-${props.tool}`}
        {...handlers}
      />
      <ChartLegends
        geometry={geometry()}
        values={data.values}
        needs={data.needs}
        theme={props.themeSettings}
      />
    </div>
  );
}
