import { memo } from 'react';
import type { Bar } from '../../market/market-types';
import type { MacdSetting } from '../chart-settings';
import { fixedText } from '../fixed-text';
import { createMacdSeries } from '../../market/indicators';
import type { ThemeSettings } from '../../theme/theme-settings';
import {
  macdPlot,
  macdScale,
  panelPlotLeft,
  panelPlotRight,
  panelPlotWidth,
  slotX,
} from './panel-geometry';
import { AxisTexts, HistogramLines } from './panel-elements';
import { usePanelLabelRoom } from './panel-label-room';
import { plotTopBelowCaption, scaleColumn } from './panel-labels';
import { useIncrementalSeries, usePolylineCache } from './use-incremental-series';
import { GrowingPolyline } from './growing-points';

export interface MacdPanelProps {
  /** The revealed 1-minute bars of the day. */
  bars: readonly Bar[];
  /** The day's number of 1-minute bars. */
  totalSlots: number;
  theme: ThemeSettings;
  settings: MacdSetting;
}

const VIEW_HEIGHT = 126;

/**
 * MACD of the day's minutes, starting afresh at the first minute. Each revealed minute extends the
 * series and the lines by that minute only.
 */
export const MacdPanel = memo(function MacdPanel({
  bars,
  totalSlots,
  theme,
  settings,
}: MacdPanelProps) {
  const { fastPeriod, slowPeriod, signalPeriod } = settings;
  const settingsKey = `${fastPeriod},${slowPeriod},${signalPeriod}`;
  const macd = useIncrementalSeries(
    () => createMacdSeries(fastPeriod, slowPeriod, signalPeriod),
    settingsKey,
    bars,
  );
  const room = usePanelLabelRoom(VIEW_HEIGHT);
  const plot = {
    top: plotTopBelowCaption(macdPlot.top, room.captionDepth),
    bottom: macdPlot.bottom,
  };
  const plotHeight = plot.bottom - plot.top;
  const scale = macdScale([macd.dif, macd.dea, macd.histogram], plot);
  const zeroY = scale.y(0);
  const last = macd.histogram.length - 1;
  const lastHistogram = last >= 0 ? macd.histogram[last] : 0;
  const difLine = usePolylineCache(settingsKey);
  const deaLine = usePolylineCache(settingsKey);
  const line = (cache: typeof difLine, values: readonly number[]) =>
    cache(values, totalSlots, panelPlotWidth, plotHeight, scale.bottom, scale.top, bars[0]);
  // The zero line's value first: it stays when two of them would read the same.
  const axis = [
    { text: fixedText(scale.bottom, 3), baseline: scale.y(scale.bottom) + 4, rank: 2 },
    { text: fixedText(0, 3), baseline: zeroY + 4, rank: 0 },
    { text: fixedText(scale.top, 3), baseline: scale.y(scale.top) + 4, rank: 1 },
  ];
  const axisBaselines = scaleColumn(axis, room.measure, room.captionDepth, VIEW_HEIGHT);

  return (
    <div className="securities-macd-panel" ref={room.ref}>
      <div className="securities-panel-title">
        <b>
          MACD({fastPeriod},{slowPeriod},{signalPeriod})
        </b>
        <span style={{ color: lastHistogram >= 0 ? theme.macdUpColor : theme.macdDownColor }}>
          MACD:{fixedText(lastHistogram, 3)}
        </span>
        <span style={{ color: theme.macdDifColor }}>
          DIF:{fixedText(last >= 0 ? macd.dif[last] : 0, 3)}
        </span>
        <span style={{ color: theme.macdDeaColor }}>
          DEA:{fixedText(last >= 0 ? macd.dea[last] : 0, 3)}
        </span>
      </div>
      <svg viewBox={`0 0 1140 ${VIEW_HEIGHT}`} preserveAspectRatio="none">
        {[0, 1, 2, 3]
          .map((k) => plot.top + (k * plotHeight) / 3)
          .map((y) => (
            <line
              key={y}
              className="grid-line"
              x1={panelPlotLeft}
              x2={panelPlotRight}
              y1={y}
              y2={y}
              stroke={theme.gridColor}
            />
          ))}
        <line
          className="zero-line"
          x1={panelPlotLeft}
          x2={panelPlotRight}
          y1={zeroY}
          y2={zeroY}
          stroke={theme.borderColor}
        />
        <HistogramLines
          lines={macd.histogram.map((value, i) => ({
            x: Math.round(slotX(i, totalSlots)) + 0.5,
            y1: zeroY,
            y2: scale.y(value),
            stroke: value >= 0 ? theme.macdUpColor : theme.macdDownColor,
          }))}
        />
        <g transform={`translate(${panelPlotLeft}, ${plot.top})`}>
          <GrowingPolyline
            className="dif"
            points={line(difLine, macd.dif)}
            fill="none"
            stroke={theme.macdDifColor}
            strokeWidth={1}
          />
          <GrowingPolyline
            className="dea"
            points={line(deaLine, macd.dea)}
            fill="none"
            stroke={theme.macdDeaColor}
            strokeWidth={1}
          />
        </g>
        <AxisTexts texts={axis} baselines={axisBaselines} fill={theme.textColor} />
      </svg>
    </div>
  );
});
