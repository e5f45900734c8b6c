import {
  initialVisibleCount,
  initialVolumeRatio,
  maxMacdWeight,
  maxVolumeRatio,
  minDrawingPriceDelta,
  minMacdWeight,
  minVolumeRatio,
  paneBorderTolerance,
} from './chart-constants';
import {
  annotationPointAt,
  clampToPricePane,
  isInPricePane,
  screenOfAnnotationPoint,
  type ChartGeometry,
} from './chart-geometry';
import { paneAt } from './chart-layout';
import { priceVolumeGap } from './chart-metrics';
import type {
  ChartAnnotation,
  ChartAnnotationPoint,
  ChartAnnotationType,
  ChartTool,
  IndicatorWeights,
  LowerPaneName,
  ScreenPoint,
} from './chart-types';
import {
  stepCrosshair,
  viewForZoomBox,
  zoomByKey,
  zoomByWheel,
  type ChartView,
  type ZoomBox,
} from './chart-view';
import { findDragTarget } from './annotation-geometry';

export type ChartDrag =
  | { mode: 'resizeVolume'; start: ScreenPoint }
  | { mode: 'resizeIndicator'; start: ScreenPoint }
  | {
      mode: 'annotationPoint';
      start: ScreenPoint;
      annotation: ChartAnnotation;
      pointIndex: number;
      points: readonly ChartAnnotationPoint[];
    }
  | {
      mode: 'annotationMove';
      start: ScreenPoint;
      annotation: ChartAnnotation;
      points: readonly ChartAnnotationPoint[];
    }
  | { mode: 'boxZoom'; start: ScreenPoint }
  | {
      mode: 'draw';
      start: ScreenPoint;
      tool: ChartAnnotationType;
      startPoint: ChartAnnotationPoint;
    };

/** The view state of one mounted chart; none of it is stored. */
export interface InteractionState {
  view: ChartView;
  crosshair: ScreenPoint | null;
  selectedId: string | null;
  /** A drawing being reshaped or moved, or the preview of a new one. */
  working: ChartAnnotation | null;
  zoomBox: ZoomBox | null;
  maximised: LowerPaneName | null;
  volumeRatio: number;
  weights: IndicatorWeights;
  drag: ChartDrag | null;
}

export const initialInteractionState: InteractionState = {
  view: { visibleCount: initialVisibleCount, rightOffset: 0 },
  crosshair: null,
  selectedId: null,
  working: null,
  zoomBox: null,
  maximised: null,
  volumeRatio: initialVolumeRatio,
  weights: { MACD: 1, KDJ: 1 },
  drag: null,
};

export const previewAnnotationId = 'preview';

export interface InteractionContext {
  geometry: ChartGeometry;
  annotations: readonly ChartAnnotation[];
  tool: ChartTool;
  color: string;
}

/** What the chart tells its caller; it never stores a drawing itself. */
export type ChartReport =
  | { kind: 'add'; type: ChartAnnotationType; points: [ChartAnnotationPoint, ChartAnnotationPoint] }
  | { kind: 'update'; annotation: ChartAnnotation }
  | { kind: 'delete'; id: string };

export interface Transition {
  state: InteractionState;
  report: ChartReport | null;
}

function pointAtClamped(p: ScreenPoint, geometry: ChartGeometry): ChartAnnotationPoint {
  return annotationPointAt(clampToPricePane(p, geometry.layout), geometry);
}

/** A press; null when it is ignored (a drawing tool pressed outside the price pane). */
export function pressPointer(
  state: InteractionState,
  p: ScreenPoint,
  context: InteractionContext,
): InteractionState | null {
  const { geometry, tool } = context;
  const { layout } = geometry;
  const inside = isInPricePane(p, layout);
  if (tool !== 'cursor') {
    if (!inside) return null;
    return {
      ...state,
      drag: { mode: 'draw', start: p, tool, startPoint: annotationPointAt(p, geometry) },
    };
  }
  const volumeBottom = layout.volumeTop + layout.volumeHeight;
  // A maximised pane ignores the volume ratio: a drag there would change it unseen, to show up
  // only once the layout is restored.
  const volumeResizable = layout.volumeHeight > 0 && state.maximised !== 'volume';
  if (
    volumeResizable &&
    (Math.abs(p.y - layout.volumeTop) <= paneBorderTolerance ||
      Math.abs(p.y - volumeBottom) <= paneBorderTolerance)
  ) {
    return { ...state, drag: { mode: 'resizeVolume', start: p } };
  }
  const macd = geometry.panes.find((pane) => pane.name === 'MACD');
  if (macd !== undefined && Math.abs(p.y - (macd.top + macd.height)) <= paneBorderTolerance) {
    return { ...state, drag: { mode: 'resizeIndicator', start: p } };
  }
  const target = inside ? findDragTarget(p, context.annotations, geometry) : null;
  if (target !== null) {
    const { annotation, pointIndex } = target;
    const drag: ChartDrag =
      pointIndex !== null
        ? { mode: 'annotationPoint', start: p, annotation, pointIndex, points: annotation.points }
        : { mode: 'annotationMove', start: p, annotation, points: annotation.points };
    return { ...state, selectedId: annotation.id, drag };
  }
  return { ...state, selectedId: null, drag: { mode: 'boxZoom', start: p } };
}

export function movePointer(
  state: InteractionState,
  p: ScreenPoint,
  context: InteractionContext,
): InteractionState {
  const next: InteractionState = { ...state, crosshair: p };
  const { drag } = state;
  if (drag === null) return next;
  const { geometry } = context;
  const { layout } = geometry;
  switch (drag.mode) {
    case 'resizeVolume': {
      const ratio = (p.y - layout.priceHeight - priceVolumeGap) / Math.max(1, layout.height);
      return { ...next, volumeRatio: Math.max(minVolumeRatio, Math.min(maxVolumeRatio, ratio)) };
    }
    case 'resizeIndicator': {
      const macd = geometry.panes.find((pane) => pane.name === 'MACD');
      const kdj = geometry.panes.find((pane) => pane.name === 'KDJ');
      if (macd === undefined || kdj === undefined) return next;
      const t = p.y - macd.top;
      const total = macd.height + kdj.height;
      const weight = Math.max(minMacdWeight, Math.min(maxMacdWeight, t / Math.max(1, total - t)));
      return { ...next, weights: { MACD: weight, KDJ: 1 } };
    }
    case 'annotationPoint': {
      const points = drag.points.map((point, index) =>
        index === drag.pointIndex ? pointAtClamped(p, geometry) : point,
      );
      return { ...next, working: { ...drag.annotation, points } };
    }
    case 'annotationMove': {
      const dx = p.x - drag.start.x;
      const dy = p.y - drag.start.y;
      const points = drag.points.map((point) => {
        const s = screenOfAnnotationPoint(point, geometry);
        return pointAtClamped({ x: s.x + dx, y: s.y + dy }, geometry);
      });
      return { ...next, working: { ...drag.annotation, points } };
    }
    case 'boxZoom': {
      const a = clampToPricePane(drag.start, layout);
      const b = clampToPricePane(p, layout);
      return { ...next, zoomBox: { x1: a.x, y1: a.y, x2: b.x, y2: b.y } };
    }
    case 'draw':
      return {
        ...next,
        working: {
          id: previewAnnotationId,
          type: drag.tool,
          color: context.color,
          points: [drag.startPoint, pointAtClamped(p, geometry)],
        },
      };
  }
}

export function releasePointer(
  state: InteractionState,
  p: ScreenPoint,
  context: InteractionContext,
): Transition {
  const { drag } = state;
  let report: ChartReport | null = null;
  let view = state.view;
  if (drag !== null) {
    const { geometry } = context;
    switch (drag.mode) {
      case 'annotationPoint':
      case 'annotationMove':
        if (state.working !== null && state.working.id !== previewAnnotationId) {
          report = { kind: 'update', annotation: state.working };
        }
        break;
      case 'boxZoom':
        if (state.zoomBox !== null && geometry.bars.length > 0) {
          view =
            viewForZoomBox(
              state.zoomBox,
              drag.start.x,
              p.x,
              geometry.layout,
              geometry.bars.length,
            ) ?? view;
        }
        break;
      case 'draw': {
        const end = pointAtClamped(p, geometry);
        if (
          end.barIndex !== drag.startPoint.barIndex ||
          Math.abs(end.price - drag.startPoint.price) > minDrawingPriceDelta
        ) {
          report = { kind: 'add', type: drag.tool, points: [drag.startPoint, end] };
        }
        break;
      }
      case 'resizeVolume':
      case 'resizeIndicator':
        break;
    }
  }
  return { state: { ...state, view, drag: null, working: null, zoomBox: null }, report };
}

export function leavePointer(state: InteractionState): InteractionState {
  return { ...state, crosshair: null, drag: null, working: null, zoomBox: null };
}

/** A double-click on a lower pane maximises it, or restores the layout when it already is. */
export function doubleClick(
  state: InteractionState,
  p: ScreenPoint,
  geometry: ChartGeometry,
): InteractionState {
  const pane = paneAt(p.y, geometry.layout, geometry.panes);
  if (pane === null || pane === 'price') return state;
  return { ...state, maximised: state.maximised === pane ? null : pane };
}

export type ChartKey =
  'ArrowUp' | 'ArrowDown' | 'ArrowLeft' | 'ArrowRight' | 'Delete' | 'Backspace';

export function isChartKey(key: string): key is ChartKey {
  return (
    key === 'ArrowUp' ||
    key === 'ArrowDown' ||
    key === 'ArrowLeft' ||
    key === 'ArrowRight' ||
    key === 'Delete' ||
    key === 'Backspace'
  );
}

/** A key press; null when the key does nothing now (its default action then stays). */
export function pressKey(
  state: InteractionState,
  key: ChartKey,
  geometry: ChartGeometry,
): Transition | null {
  const n = geometry.bars.length;
  switch (key) {
    case 'ArrowUp':
    case 'ArrowDown':
      return {
        state: { ...state, view: zoomByKey(state.view, key, state.crosshair, geometry.layout, n) },
        report: null,
      };
    case 'ArrowLeft':
    case 'ArrowRight': {
      const step = stepCrosshair(
        state.view,
        key === 'ArrowLeft' ? -1 : 1,
        state.crosshair,
        geometry.layout,
        n,
      );
      if (step === null) return null;
      return { state: { ...state, view: step.view, crosshair: step.crosshair }, report: null };
    }
    case 'Delete':
    case 'Backspace':
      if (state.selectedId === null) return null;
      return {
        state: { ...state, selectedId: null },
        report: { kind: 'delete', id: state.selectedId },
      };
  }
}

export function wheel(
  state: InteractionState,
  deltaY: number,
  pointerX: number,
  geometry: ChartGeometry,
): InteractionState {
  return {
    ...state,
    view: zoomByWheel(
      state.view,
      deltaY,
      pointerX,
      state.crosshair,
      geometry.layout,
      geometry.bars.length,
    ),
  };
}
