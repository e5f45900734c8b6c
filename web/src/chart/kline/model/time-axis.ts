import { displayIndexAtX, xOfDisplayIndex } from './chart-geometry';
import type { ChartLayout } from './chart-layout';
import type { PeriodBar } from '../../../market/bar-period';
import type { ScreenPoint } from './chart-types';

export interface AxisLabel {
  x: number;
  y: number;
  text: string;
}

/**
 * The blind time axis: bars are named only by their place relative to the training start, so no
 * date can leak. A bar reads by its last source bar, so a week reads by its last day.
 */
export function blindAxisLabel(bar: PeriodBar, blindStartIndex: number): string {
  if (bar.sourceEndIndex < blindStartIndex) return '历史';
  return `第${bar.sourceEndIndex - blindStartIndex + 1}根`;
}

export function blindAxisLabels(
  layout: ChartLayout,
  bars: readonly PeriodBar[],
  blindStartIndex: number,
): AxisLabel[] {
  const step = Math.max(1, Math.round(90 / layout.candleWidth));
  const labels: AxisLabel[] = [];
  const last = Math.min(layout.end, bars.length);
  for (let d = layout.start; d < last; d += 1) {
    const position = d - layout.start;
    if (position % step !== 0) continue;
    labels.push({
      x: position * layout.candleWidth + 2,
      y: layout.height - 5,
      text: blindAxisLabel(bars[d] as PeriodBar, blindStartIndex),
    });
  }
  return labels;
}

export interface DateBox {
  text: string;
  left: number;
  top: number;
  width: number;
  height: number;
  textX: number;
  baseline: number;
}

/** The day of the bar under the crosshair, when dates may be shown and the crosshair is over the plot. */
export function dateBoxTarget(
  crosshair: ScreenPoint | null,
  hideDate: boolean,
  layout: ChartLayout,
  bars: readonly PeriodBar[],
): { text: string; centreX: number } | null {
  if (hideDate || crosshair === null || bars.length === 0) return null;
  if (crosshair.x < 0 || crosshair.x > layout.plotWidth) return null;
  const d = displayIndexAtX(crosshair.x, layout, bars.length);
  const bar = bars[d] as PeriodBar;
  return { text: bar.date.slice(0, 10), centreX: xOfDisplayIndex(d, layout) };
}

export function placeDateBox(
  text: string,
  textWidth: number,
  centreX: number,
  fontSize: number,
  layout: ChartLayout,
): DateBox {
  const width = textWidth + 14;
  const left = Math.max(2, Math.min(layout.plotWidth - width - 2, centreX - width / 2));
  return {
    text,
    left,
    top: layout.height - fontSize - 10,
    width,
    height: fontSize + 7,
    textX: left + width / 2,
    baseline: layout.height - 6,
  };
}
