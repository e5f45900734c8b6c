import type { IndicatorName, MovingAverageSetting } from '../../chart-settings';
import type { ThemeSettings } from '../../../theme/theme-settings';
import type { Box } from '../../label-space';
import type { ChartGeometry } from './chart-geometry';
import { computeLayout, indicatorPanes } from './chart-layout';
import type { InteractionState } from './chart-interaction';
import { computeScales, type ChartScales } from './chart-scales';
import type { ChartAnnotation, ChartPosition, ChartTrade, ScreenPoint } from './chart-types';
import type { ZoomBox } from './chart-view';
import type { ChartData, ChartSeriesValues } from './period-store';

export interface GeometryInput {
  data: ChartData;
  width: number;
  height: number;
  indicators: readonly string[];
  state: Pick<InteractionState, 'view' | 'maximised' | 'volumeRatio' | 'weights'>;
}

/** The layout of one frame, kept until one of its own inputs changes. */
export function createGeometryCache(): (input: GeometryInput) => ChartGeometry {
  let lastKey: unknown[] = [];
  let last: ChartGeometry | null = null;
  return (input) => {
    const { state } = input;
    const key = [
      input.data,
      input.width,
      input.height,
      input.indicators.join(','),
      state.view.visibleCount,
      state.view.rightOffset,
      state.maximised,
      state.volumeRatio,
      state.weights.MACD,
      state.weights.KDJ,
    ];
    if (last !== null && key.every((value, i) => value === lastKey[i])) return last;
    const layout = computeLayout({
      width: input.width,
      height: input.height,
      bars: input.data.bars,
      indicators: input.indicators,
      maximised: state.maximised,
      visibleCount: state.view.visibleCount,
      rightOffset: state.view.rightOffset,
      volumeRatio: state.volumeRatio,
    });
    const geometry: ChartGeometry = {
      layout,
      panes: indicatorPanes(layout, input.indicators, state.maximised, state.weights),
      bars: input.data.bars,
      indexMap: input.data.indexMap,
    };
    last = geometry;
    lastKey = key;
    return geometry;
  };
}

/**
 * Everything one painted frame shows. The renderer draws the parts that change with data,
 * settings and view onto a kept base layer, and the parts that move with the pointer (and the
 * markers over them) onto the visible canvas, both from this one record.
 */
export interface ChartFrame {
  geometry: ChartGeometry;
  scales: ChartScales;
  values: ChartSeriesValues;
  movingAverages: readonly MovingAverageSetting[];
  indicators: readonly IndicatorName[];
  theme: ThemeSettings;
  annotations: readonly ChartAnnotation[];
  selectedId: string | null;
  trades: readonly ChartTrade[];
  position: ChartPosition;
  hideDate: boolean;
  blindStartIndex: number;
  /** The legends laid over the canvas, which the price pane's texts keep clear of. */
  legendBoxes: readonly Box[];
  crosshair: ScreenPoint | null;
  /** A drawing being reshaped or moved, or the preview of a new one. */
  working: ChartAnnotation | null;
  zoomBox: ZoomBox | null;
}

export interface FrameInput {
  data: ChartData;
  geometry: ChartGeometry;
  movingAverages: readonly MovingAverageSetting[];
  indicators: readonly IndicatorName[];
  theme: ThemeSettings;
  annotations: readonly ChartAnnotation[];
  trades: readonly ChartTrade[];
  position: ChartPosition;
  hideDate: boolean;
  blindStartIndex: number;
  legendBoxes: readonly Box[];
  state: Pick<InteractionState, 'selectedId' | 'crosshair' | 'working' | 'zoomBox'>;
}

/** Builds frames; the scales are kept while the geometry and the series stay the same. */
export function createFrameBuilder(): (input: FrameInput) => ChartFrame {
  let scalesFor: { geometry: ChartGeometry; values: ChartSeriesValues } | null = null;
  let scales: ChartScales | null = null;
  return (input) => {
    const { geometry, data, state } = input;
    if (scales === null || scalesFor?.geometry !== geometry || scalesFor.values !== data.values) {
      scales = computeScales(geometry.layout, geometry.panes, geometry.bars, data.values);
      scalesFor = { geometry, values: data.values };
    }
    return {
      geometry,
      scales,
      values: data.values,
      movingAverages: input.movingAverages,
      indicators: input.indicators,
      theme: input.theme,
      annotations: input.annotations,
      selectedId: state.selectedId,
      trades: input.trades,
      position: input.position,
      hideDate: input.hideDate,
      blindStartIndex: input.blindStartIndex,
      legendBoxes: input.legendBoxes,
      crosshair: state.crosshair,
      working: state.working,
      zoomBox: state.zoomBox,
    };
  };
}
