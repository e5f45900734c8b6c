import { useEffect, useMemo, useRef, useState } from 'react';
import type { Bar } from '../../market/market-types';
import type { BarPeriod } from '../../market/bar-period';
import type {
  IndicatorName,
  KdjSetting,
  MacdSetting,
  MovingAverageSetting,
} from '../chart-settings';
import { runInIdleSlices } from './idle-slices';
import { createPeriodStore, type ChartData, type SeriesNeeds } from './model/period-store';

export interface ChartDataInput {
  bars: readonly Bar[];
  period: BarPeriod;
  indicators: readonly IndicatorName[];
  movingAverages: readonly MovingAverageSetting[];
  macdSetting: MacdSetting;
  kdjSetting: KdjSetting;
  onPendingPeriodChange?: (period: BarPeriod | null) => void;
}

export interface ChartDataState {
  data: ChartData;
  /** The period asked for while it is still being prepared; else null. */
  pending: BarPeriod | null;
}

/**
 * The display bars and series the chart shows. Every period's data is kept while the chart is
 * mounted, so a period seen before comes back at once. Long work (a minute period over a long
 * history, a series over it for changed settings) runs in idle slices, each reading the latest
 * bars and settings, while the data shown before stays on screen; asking for something else, or
 * unmounting, stops it.
 */
export function useChartData(input: ChartDataInput): ChartDataState {
  const { bars, period, indicators, movingAverages, macdSetting, kdjSetting } = input;
  const [store] = useState(createPeriodStore);
  // The indicator list is compared by its names, as a caller may hand a fresh list.
  const indicatorsKey = indicators.join(',');
  const needs = useMemo<SeriesNeeds>(
    () => ({
      movingAverages,
      macd: macdSetting,
      kdj: kdjSetting,
      indicators: indicatorsKey === '' ? [] : (indicatorsKey.split(',') as IndicatorName[]),
    }),
    [movingAverages, macdSetting, kdjSetting, indicatorsKey],
  );
  const [prepared, setPrepared] = useState(0);
  const shown = useMemo(
    () => store.show(bars, period, needs),
    // `prepared` counts finished preparations: what was asked for can be shown now, though none
    // of the values read here changed.
    // eslint-disable-next-line react-hooks/exhaustive-deps
    [store, bars, period, needs, prepared],
  );
  const { data, pending, preparing } = shown;

  const barsRef = useRef(bars);
  barsRef.current = bars;
  const needsRef = useRef(needs);
  needsRef.current = needs;
  const working = pending !== null || preparing;
  // Also restarted on new settings: when the last slice for the settings before and a change of
  // them reach one render, `working` and `pending` stay as they were and nothing else would.
  useEffect(() => {
    if (!working) return undefined;
    return runInIdleSlices((shouldYield) => {
      const more = store.work(barsRef.current, needsRef.current, shouldYield);
      if (!more) setPrepared((count) => count + 1);
      return more;
    });
  }, [store, working, pending, needs]);

  const reportPendingRef = useRef(input.onPendingPeriodChange);
  reportPendingRef.current = input.onPendingPeriodChange;
  const reportedPendingRef = useRef<BarPeriod | null>(null);
  useEffect(() => {
    if (reportedPendingRef.current === pending) return;
    reportedPendingRef.current = pending;
    reportPendingRef.current?.(pending);
  }, [pending]);

  return { data, pending };
}
