import { memo } from 'react';
import type { Bar } from '../../market/market-types';
import { createMovingAverageSeries, type MovingAverageSeries } from '../../market/indicators';
import type { ThemeSettings } from '../../theme/theme-settings';
import { panelPlotLeft, panelPlotRight, panelPlotWidth } from './panel-geometry';
import { AxisTexts, VolumeBars } from './panel-elements';
import { usePanelLabelRoom } from './panel-label-room';
import { plotTopBelowCaption, scaleColumn } from './panel-labels';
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

const VIEW_HEIGHT = 118;
const BASE_Y = 104;
/** The tallest bar reaches up to here, unless the caption reaches further down. */
const BARS_TOP = 12;
const volumeFormat = new Intl.NumberFormat('zh-CN');

/**
 * The day's minute volumes; the scale follows the revealed minutes. The bars are centred in their
 * slots, while the average lines, like every line of the panels, put the first slot at the left edge.
 */
export const VolumePanel = memo(function VolumePanel({
  bars,
  totalSlots,
  caption,
  theme,
}: VolumePanelProps) {
  const ma5 = useIncrementalSeries(() => createMovingAverageSeries(5, 'volume'), '5', bars);
  const ma10 = useIncrementalSeries(() => createMovingAverageSeries(10, 'volume'), '10', bars);
  const ma5Line = usePolylineCache();
  const ma10Line = usePolylineCache();
  const room = usePanelLabelRoom(VIEW_HEIGHT);
  const barsTop = plotTopBelowCaption(BARS_TOP, room.captionDepth);
  const maxHeight = BASE_Y - barsTop;
  const maxVolume = bars.reduce((largest, bar) => (bar.volume > largest ? bar.volume : largest), 1);
  const slotWidth = panelPlotWidth / Math.max(1, totalSlots);
  const barWidth = Math.max(1, Math.min(2, 0.42 * slotWidth));

  const averageLine = (
    cache: typeof ma5Line,
    series: MovingAverageSeries,
    color: string,
    className: string,
  ) => {
    const points = cache(series, totalSlots, panelPlotWidth, maxHeight, 0, maxVolume, bars[0]);
    return points === '' ? null : (
      <GrowingPolyline
        className={className}
        points={points}
        fill="none"
        stroke={color}
        strokeWidth={1}
      />
    );
  };
  const lastAverage = (series: MovingAverageSeries): string => {
    const value = series.length > 0 ? series[series.length - 1] : null;
    return value === null ? '--' : value.toFixed(0);
  };
  // The largest volume first, then 0: those stay when two would read the same.
  const axis = [0, 0.5, 1].map((share) => ({
    text: volumeFormat.format(Math.round(maxVolume * share)),
    baseline: BASE_Y + 2 - share * maxHeight,
    rank: share === 1 ? 0 : share === 0 ? 1 : 2,
  }));
  const axisBaselines = scaleColumn(axis, room.measure, room.captionDepth, VIEW_HEIGHT);

  return (
    <div className="securities-volume-panel" ref={room.ref}>
      <div className="securities-panel-title">
        <b>VOL</b>
        <span>{caption}</span>
        <span style={{ color: theme.volumeMa5Color }}>MA5:{lastAverage(ma5)}</span>
        <span style={{ color: theme.volumeMa10Color }}>MA10:{lastAverage(ma10)}</span>
      </div>
      <svg viewBox={`0 0 1140 ${VIEW_HEIGHT}`} preserveAspectRatio="none">
        {[24, 62, 100].map((y) => (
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
        <VolumeBars
          bars={bars.map((bar, i) => {
            const height = (bar.volume / maxVolume) * maxHeight;
            const reference = i === 0 ? bar.open : bars[i - 1].close;
            return {
              x: panelPlotLeft + i * slotWidth + (slotWidth - barWidth) / 2,
              y: BASE_Y - height,
              width: barWidth,
              height,
              fill: bar.close >= reference ? theme.volumeUpColor : theme.volumeDownColor,
            };
          })}
        />
        <g transform={`translate(${panelPlotLeft}, ${barsTop})`}>
          {averageLine(ma5Line, ma5, theme.volumeMa5Color, 'ma5')}
          {averageLine(ma10Line, ma10, theme.volumeMa10Color, 'ma10')}
        </g>
        <AxisTexts texts={axis} baselines={axisBaselines} fill={theme.textColor} />
      </svg>
    </div>
  );
});
