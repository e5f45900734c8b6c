import { memo } from 'react';
import type { Bar } from '../../market/market-types';
import type { MacdSetting } from '../chart-settings';
import { fixedText } from '../fixed-text';
import { createMacdSeries } from '../../market/indicators';
import type { ThemeSettings } from '../../theme/theme-settings';
import {
  macdScale,
  panelAxisTextX,
  panelPlotLeft,
  panelPlotRight,
  panelPlotWidth,
  slotX,
} from './panel-geometry';
import { HistogramLine } from './panel-elements';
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

const PLOT_TOP = 34;
const PLOT_HEIGHT = 84;

/**
 * MACD of the day's minutes, starting afresh at the first minute. Each revealed minute extends the
 * series and the lines by that minute only.
 */
export const MacdPanel = memo(function MacdPanel({ bars, totalSlots, theme, settings }: MacdPanelProps) {
  const { fastPeriod, slowPeriod, signalPeriod } = settings;
  const macd = useIncrementalSeries(
    () => createMacdSeries(fastPeriod, slowPeriod, signalPeriod),
    `${fastPeriod},${slowPeriod},${signalPeriod}`,
    bars,
  );
  const scale = macdScale([macd.dif, macd.dea, macd.histogram]);
  const zeroY = scale.y(0);
  const last = macd.histogram.length - 1;
  const lastHistogram = last >= 0 ? macd.histogram[last] : 0;
  const difLine = usePolylineCache();
  const deaLine = usePolylineCache();
  const line = (cache: typeof difLine, values: readonly number[]) =>
    cache(values, totalSlots, panelPlotWidth, PLOT_HEIGHT, scale.bottom, scale.top, bars[0]);

  return (
    <div className="securities-macd-panel">
      <div className="securities-panel-title">
        <b>
          MACD({fastPeriod},{slowPeriod},{signalPeriod})
        </b>
        <span style={{ color: lastHistogram >= 0 ? theme.macdUpColor : theme.macdDownColor }}>
          MACD:{fixedText(lastHistogram, 3)}
        </span>
        <span style={{ color: theme.macdDifColor }}>DIF:{fixedText(last >= 0 ? macd.dif[last] : 0, 3)}</span>
        <span style={{ color: theme.macdDeaColor }}>DEA:{fixedText(last >= 0 ? macd.dea[last] : 0, 3)}</span>
      </div>
      <svg viewBox="0 0 1140 126" preserveAspectRatio="none">
        {[34, 62, 90, 118].map((y) => (
          <line key={y} className="grid-line" x1={panelPlotLeft} x2={panelPlotRight} y1={y} y2={y} stroke={theme.gridColor} />
        ))}
        <line className="zero-line" x1={panelPlotLeft} x2={panelPlotRight} y1={zeroY} y2={zeroY} stroke={theme.borderColor} />
        {macd.histogram.map((value, i) => (
          <HistogramLine
            key={i}
            x={Math.round(slotX(i, totalSlots)) + 0.5}
            y1={zeroY}
            y2={scale.y(value)}
            stroke={value >= 0 ? theme.macdUpColor : theme.macdDownColor}
          />
        ))}
        <g transform={`translate(${panelPlotLeft}, ${PLOT_TOP})`}>
          <GrowingPolyline className="dif" points={line(difLine, macd.dif)} fill="none" stroke={theme.macdDifColor} strokeWidth={1} />
          <GrowingPolyline className="dea" points={line(deaLine, macd.dea)} fill="none" stroke={theme.macdDeaColor} strokeWidth={1} />
        </g>
        {[scale.bottom, 0, scale.top].map((value, n) => (
          <text key={n} className="axis-text" x={panelAxisTextX} y={scale.y(value) + 4} textAnchor="end" fill={theme.textColor}>
            {fixedText(value, 3)}
          </text>
        ))}
      </svg>
    </div>
  );
});
