import { memo } from 'react';
import type { Bar } from '../../market/market-types';
import { createMovingAverageSeries, type MovingAverageSeries } from '../../market/indicators';
import type { ThemeSettings } from '../../theme/theme-settings';
import { panelAxisTextX, panelPlotLeft, panelPlotRight, panelPlotWidth } from './panel-geometry';
import { VolumeBar } from './panel-elements';
import { useIncrementalSeries, usePolylineCache } from './use-incremental-series';
import { GrowingPolyline } from './growing-points';

export interface VolumePanelProps {
  /** The revealed 1-minute bars of the day. */
  bars: readonly Bar[];
  totalSlots: number;
  /** Shown in the title. */
  caption: string;
  theme: ThemeSettings;
}

const BASE_Y = 104;
const MAX_HEIGHT = 92;
const volumeFormat = new Intl.NumberFormat('zh-CN');

/**
 * The day's minute volumes; the scale follows the revealed minutes. The bars are centred in their
 * slots, while the average lines, like every line of the panels, put the first slot at the left edge.
 */
export const VolumePanel = memo(function VolumePanel({ bars, totalSlots, caption, theme }: VolumePanelProps) {
  const ma5 = useIncrementalSeries(() => createMovingAverageSeries(5, 'volume'), '5', bars);
  const ma10 = useIncrementalSeries(() => createMovingAverageSeries(10, 'volume'), '10', bars);
  const ma5Line = usePolylineCache();
  const ma10Line = usePolylineCache();
  const maxVolume = bars.reduce((largest, bar) => (bar.volume > largest ? bar.volume : largest), 1);
  const slotWidth = panelPlotWidth / Math.max(1, totalSlots);
  const barWidth = Math.max(1, Math.min(2, 0.42 * slotWidth));

  const averageLine = (cache: typeof ma5Line, series: MovingAverageSeries, color: string, className: string) => {
    const points = cache(series, totalSlots, panelPlotWidth, MAX_HEIGHT, 0, maxVolume, bars[0]);
    return points === '' ? null : (
      <GrowingPolyline className={className} points={points} fill="none" stroke={color} strokeWidth={1} />
    );
  };
  const lastAverage = (series: MovingAverageSeries): string => {
    const value = series.length > 0 ? series[series.length - 1] : null;
    return value === null ? '--' : value.toFixed(0);
  };

  return (
    <div className="securities-volume-panel">
      <div className="securities-panel-title">
        <b>VOL</b>
        <span>{caption}</span>
        <span style={{ color: theme.volumeMa5Color }}>MA5:{lastAverage(ma5)}</span>
        <span style={{ color: theme.volumeMa10Color }}>MA10:{lastAverage(ma10)}</span>
      </div>
      <svg viewBox="0 0 1140 118" preserveAspectRatio="none">
        {[24, 62, 100].map((y) => (
          <line key={y} className="grid-line" x1={panelPlotLeft} x2={panelPlotRight} y1={y} y2={y} stroke={theme.gridColor} />
        ))}
        {bars.map((bar, i) => {
          const height = (bar.volume / maxVolume) * MAX_HEIGHT;
          const reference = i === 0 ? bar.open : bars[i - 1].close;
          return (
            <VolumeBar
              key={i}
              x={panelPlotLeft + i * slotWidth + (slotWidth - barWidth) / 2}
              y={BASE_Y - height}
              width={barWidth}
              height={height}
              fill={bar.close >= reference ? theme.volumeUpColor : theme.volumeDownColor}
            />
          );
        })}
        <g transform={`translate(${panelPlotLeft}, 12)`}>
          {averageLine(ma5Line, ma5, theme.volumeMa5Color, 'ma5')}
          {averageLine(ma10Line, ma10, theme.volumeMa10Color, 'ma10')}
        </g>
        {[0, 0.5, 1].map((share) => (
          <text
            key={share}
            className="axis-text"
            x={panelAxisTextX}
            y={106 - share * MAX_HEIGHT}
            textAnchor="end"
            fill={theme.textColor}
          >
            {volumeFormat.format(Math.round(maxVolume * share))}
          </text>
        ))}
      </svg>
    </div>
  );
});
