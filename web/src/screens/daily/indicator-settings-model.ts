// Edits of the indicator settings in the header popovers: each typed value is repaired as it is
// typed, and the whole set is reported after every change.

import type {
  ChartSettings,
  IndicatorName,
  KdjSetting,
  MacdSetting,
  MovingAverageSetting,
} from '../../chart/chart-settings';

export interface NumberFieldRule<K extends string> {
  key: K;
  label: string;
  min: number;
  max: number;
}

export const macdFields: readonly NumberFieldRule<keyof MacdSetting>[] = [
  { key: 'fastPeriod', label: '快线', min: 1, max: 999 },
  { key: 'slowPeriod', label: '慢线', min: 2, max: 999 },
  { key: 'signalPeriod', label: '信号', min: 1, max: 999 },
];

export const kdjFields: readonly NumberFieldRule<keyof KdjSetting>[] = [
  { key: 'period', label: '周期', min: 1, max: 999 },
  { key: 'kSmoothing', label: 'K平滑', min: 1, max: 99 },
  { key: 'dSmoothing', label: 'D平滑', min: 1, max: 99 },
];

/**
 * A typed indicator parameter: raised to its lower bound (an empty field, 0 or anything that is
 * not a number gives the bound); the upper bound is only the field's attribute, and a fraction
 * stays as typed.
 */
export function indicatorParameter(typed: number, min: number): number {
  return Number.isFinite(typed) ? Math.max(min, typed) : min;
}

export const maPeriodMax = 9999;

/** A moving-average period while it is typed: 1 to 9999, an empty field or 0 giving 1. */
export function typedMaPeriod(typed: number): number {
  return Number.isFinite(typed) ? Math.max(1, Math.min(maPeriodMax, typed)) : 1;
}

/** The period once its field loses the focus: whole, then clamped the same way. */
export function settledMaPeriod(typed: number): number {
  return typedMaPeriod(Math.round(typedMaPeriod(typed)));
}

/** Takes the name off the list when it is there, else appends it. */
export function toggleIndicator(
  list: readonly IndicatorName[],
  name: IndicatorName,
): IndicatorName[] {
  return list.includes(name) ? list.filter((entry) => entry !== name) : [...list, name];
}

export function replaceMovingAverage(
  list: readonly MovingAverageSetting[],
  index: number,
  patch: Partial<MovingAverageSetting>,
): MovingAverageSetting[] {
  return list.map((entry, i) => (i === index ? { ...entry, ...patch } : entry));
}

export interface IndicatorCopies {
  indicators: IndicatorName[];
  movingAverages: MovingAverageSetting[];
  macd: MacdSetting;
  kdj: KdjSetting;
}

/** The screen's own copies, taken once when it opens. */
export function copiesOf(settings: ChartSettings): IndicatorCopies {
  return {
    indicators: [...settings.indicators],
    movingAverages: settings.movingAverages.map((entry) => ({ ...entry })),
    macd: { ...settings.macd },
    kdj: { ...settings.kdj },
  };
}
