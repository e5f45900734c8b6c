import type { Bar } from '../../../market/market-types';
import { createResampler, type BarPeriod, type PeriodBar, type Resampler } from '../../../market/bar-period';
import type { KdjSetting, MacdSetting, MovingAverageSetting } from '../../chart-settings';
import { createIndicatorSeries, type ChartIndicatorValues, type IncrementalSeries } from '../../../market/indicators';
import type { ChartGeometry } from './chart-geometry';
import { computeLayout, indicatorPanes } from './chart-layout';
import type { InteractionState } from './chart-interaction';
import { buildSourceIndexMap, extendSourceIndexMap, type SourceIndexMap } from './source-index-map';

/** The display bars of one data change and everything derived from them alone. */
export interface ChartData {
  bars: readonly PeriodBar[];
  values: ChartIndicatorValues;
  indexMap: SourceIndexMap;
}

export interface SeriesSettings {
  movingAverages: readonly MovingAverageSetting[];
  macd: MacdSetting;
  kdj: KdjSetting;
}

function settingsKey(settings: SeriesSettings): string {
  return JSON.stringify([settings.movingAverages, settings.macd, settings.kdj]);
}

/**
 * Resampling and indicator series kept across updates: appending a bar (a replay step) extends
 * them instead of recomputing the history. A new period or new settings start them afresh.
 */
export function createChartDataSource(): { update(bars: readonly Bar[], period: BarPeriod, settings: SeriesSettings): ChartData } {
  let resampler: Resampler | null = null;
  let series: IncrementalSeries<ChartIndicatorValues> | null = null;
  let seriesKey = '';
  let lastBars: readonly PeriodBar[] | null = null;
  let lastCount = 0;
  let indexMap: SourceIndexMap = buildSourceIndexMap([]);
  return {
    update(bars, period, settings) {
      if (resampler === null || resampler.period !== period) {
        resampler = createResampler(period);
        series = null;
      }
      const key = settingsKey(settings);
      if (series === null || key !== seriesKey) {
        series = createIndicatorSeries(settings);
        seriesKey = key;
      }
      const displayBars = resampler.update(bars);
      // The resampler extends its own list in place (appending, or replacing the last bar) and
      // hands out a new list when it starts afresh.
      indexMap =
        displayBars === lastBars && displayBars.length >= lastCount
          ? extendSourceIndexMap(indexMap, displayBars, lastCount - 1)
          : buildSourceIndexMap(displayBars);
      lastBars = displayBars;
      lastCount = displayBars.length;
      return { bars: displayBars, values: series.update(displayBars), indexMap };
    },
  };
}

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
    last = {
      layout,
      panes: indicatorPanes(layout, input.indicators, state.maximised, state.weights),
      bars: input.data.bars,
      indexMap: input.data.indexMap,
    };
    lastKey = key;
    return last;
  };
}
