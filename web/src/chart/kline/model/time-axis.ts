import { shownIndexAtX, xOfDisplayIndex } from './chart-geometry';
import type { ChartLayout } from './chart-layout';
import type { BarColumns } from '../../../market/bar-columns';
import { dayOfDate } from '../../../market/date-text';
import {
  blindLabelInsetX,
  blindLabelInsetY,
  blindLabelSpacing,
  dateBoxBaseline,
  dateBoxEdge,
  dateBoxExtraHeight,
  dateBoxPadding,
  dateBoxRise,
} from './chart-metrics';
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
export function blindAxisLabel(sourceEndIndex: number, blindStartIndex: number): string {
  if (sourceEndIndex < blindStartIndex) return '历史';
  return `第${sourceEndIndex - blindStartIndex + 1}根`;
}

export function blindAxisLabels(
  layout: ChartLayout,
  bars: BarColumns,
  blindStartIndex: number,
): AxisLabel[] {
  const step = Math.max(1, Math.round(blindLabelSpacing / layout.candleWidth));
  const labels: AxisLabel[] = [];
  const last = Math.min(layout.end, bars.length);
  for (let d = layout.start; d < last; d += 1) {
    const position = d - layout.start;
    if (position % step !== 0) continue;
    labels.push({
      x: position * layout.candleWidth + blindLabelInsetX,
      y: layout.height - blindLabelInsetY,
      text: blindAxisLabel(bars.sourceEnd[d] as number, blindStartIndex),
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
  bars: BarColumns,
): { text: string; centreX: number } | null {
  if (hideDate || crosshair === null || bars.length === 0) return null;
  if (crosshair.x < 0 || crosshair.x > layout.plotWidth) return null;
  const d = shownIndexAtX(crosshair.x, layout, bars.length);
  return { text: dayOfDate(bars.date(d)), centreX: xOfDisplayIndex(d, layout) };
}

export function placeDateBox(
  text: string,
  textWidth: number,
  centreX: number,
  fontSize: number,
  layout: ChartLayout,
): DateBox {
  const width = textWidth + dateBoxPadding;
  const left = Math.max(
    dateBoxEdge,
    Math.min(layout.plotWidth - width - dateBoxEdge, centreX - width / 2),
  );
  return {
    text,
    left,
    top: layout.height - fontSize - dateBoxRise,
    width,
    height: fontSize + dateBoxExtraHeight,
    textX: left + width / 2,
    baseline: layout.height - dateBoxBaseline,
  };
}
