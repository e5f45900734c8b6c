import type { BarColumns } from '../../../market/bar-columns';
import type { ChartLayout, IndicatorPane } from './chart-layout';
import { kdjCeiling, kdjFloor, macdHalfPaneShare, minMacdScale } from './chart-metrics';
import type { ChartSeriesValues } from './period-store';

/** Volume bars stand on the pane's bottom; the largest visible volume (at least 1) fills it. */
export interface VolumeScale {
  bottom: number;
  height: number;
  max: number;
}

/** MACD around a zero line in the middle of its pane, scaled by the largest visible value. */
export interface MacdScale {
  pane: IndicatorPane;
  zero: number;
  /** Pixels per unit. */
  unit: number;
}

/** KDJ over a fixed range, clamped so J never leaves the pane. */
export interface KdjScale {
  pane: IndicatorPane;
}

export interface ChartScales {
  volume: VolumeScale | null;
  macd: MacdScale | null;
  kdj: KdjScale | null;
}

export function yOfVolume(value: number, scale: VolumeScale): number {
  return scale.bottom - (value / scale.max) * scale.height;
}

export function yOfMacd(value: number, scale: MacdScale): number {
  return scale.zero - value * scale.unit;
}

export function yOfKdj(value: number, scale: KdjScale): number {
  const { top, height } = scale.pane;
  const clamped = Math.max(kdjFloor, Math.min(kdjCeiling, value));
  return top + height - ((clamped - kdjFloor) / (kdjCeiling - kdjFloor)) * height;
}

function visibleEnd(layout: ChartLayout, bars: BarColumns): number {
  return Math.min(layout.end, bars.length);
}

/** The scales of the lower panes over the visible bars. */
export function computeScales(
  layout: ChartLayout,
  panes: readonly IndicatorPane[],
  bars: BarColumns,
  values: ChartSeriesValues,
): ChartScales {
  const end = visibleEnd(layout, bars);
  let volume: VolumeScale | null = null;
  if (layout.volumeHeight > 0) {
    let max = 1;
    for (let d = layout.start; d < end; d += 1) max = Math.max(max, bars.volume[d] as number);
    volume = { bottom: layout.volumeTop + layout.volumeHeight, height: layout.volumeHeight, max };
  }
  let macd: MacdScale | null = null;
  let kdj: KdjScale | null = null;
  for (const pane of panes) {
    if (pane.name === 'MACD' && values.macd !== null) {
      const { dif, dea, histogram } = values.macd;
      let scale = minMacdScale;
      for (let d = layout.start; d < end; d += 1) {
        scale = Math.max(
          scale,
          Math.abs(dif[d] ?? 0),
          Math.abs(dea[d] ?? 0),
          Math.abs(histogram[d] ?? 0),
        );
      }
      macd = {
        pane,
        zero: pane.top + pane.height / 2,
        unit: (pane.height * macdHalfPaneShare) / scale,
      };
    } else if (pane.name === 'KDJ' && values.kdj !== null) {
      kdj = { pane };
    }
  }
  return { volume, macd, kdj };
}
