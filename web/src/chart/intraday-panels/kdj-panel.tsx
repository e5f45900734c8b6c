import { memo } from 'react';
import type { Bar } from '../../market/market-types';
import type { KdjSetting } from '../chart-settings';
import { fixedText } from '../fixed-text';
import { createKdjSeries } from '../../market/indicators';
import type { ThemeSettings } from '../../theme/theme-settings';
import { kdjPlot, kdjScale, panelPlotLeft, panelPlotRight, panelPlotWidth } from './panel-geometry';
import { usePanelLabelRoom } from './panel-label-room';
import { plotTopBelowCaption } from './panel-labels';
import { useIncrementalSeries, usePolylineCache } from './use-incremental-series';
import { GrowingPolyline } from './growing-points';

export interface KdjPanelProps {
  /** The revealed 1-minute bars of the day. */
  bars: readonly Bar[];
  totalSlots: number;
  theme: ThemeSettings;
  settings: KdjSetting;
}

const VIEW_HEIGHT = 112;

export const KdjPanel = memo(function KdjPanel({
  bars,
  totalSlots,
  theme,
  settings,
}: KdjPanelProps) {
  const { period, kSmoothing, dSmoothing } = settings;
  const settingsKey = `${period},${kSmoothing},${dSmoothing}`;
  const kdj = useIncrementalSeries(
    () => createKdjSeries(period, kSmoothing, dSmoothing),
    settingsKey,
    bars,
  );
  const room = usePanelLabelRoom(VIEW_HEIGHT);
  const plot = { top: plotTopBelowCaption(kdjPlot.top, room.captionDepth), bottom: kdjPlot.bottom };
  const plotHeight = plot.bottom - plot.top;
  const scale = kdjScale([kdj.k, kdj.d, kdj.j], plot);
  const last = kdj.k.length - 1;
  const lastValue = (values: readonly number[]) => fixedText(last >= 0 ? values[last] : 0, 2);
  const kLine = usePolylineCache(settingsKey);
  const dLine = usePolylineCache(settingsKey);
  const jLine = usePolylineCache(settingsKey);
  const line = (cache: typeof kLine, values: readonly number[]) =>
    cache(values, totalSlots, panelPlotWidth, plotHeight, scale.bottom, scale.top, bars[0]);
  const reference = (value: number, color: string) => {
    const y = scale.y(value);
    return (
      <line
        key={value}
        className="reference-line"
        x1={panelPlotLeft}
        x2={panelPlotRight}
        y1={y}
        y2={y}
        stroke={color}
      />
    );
  };

  return (
    <div className="securities-kdj-panel" ref={room.ref}>
      <div className="securities-panel-title">
        <b>
          KDJ({period},{kSmoothing},{dSmoothing})
        </b>
        <span style={{ color: theme.kdjKColor }}>K:{lastValue(kdj.k)}</span>
        <span style={{ color: theme.kdjDColor }}>D:{lastValue(kdj.d)}</span>
        <span style={{ color: theme.kdjJColor }}>J:{lastValue(kdj.j)}</span>
      </div>
      <svg viewBox={`0 0 1140 ${VIEW_HEIGHT}`} preserveAspectRatio="none">
        {reference(20, theme.gridColor)}
        {reference(80, theme.gridColor)}
        {reference(50, theme.borderColor)}
        <g transform={`translate(${panelPlotLeft}, ${plot.top})`}>
          <GrowingPolyline
            className="k"
            points={line(kLine, kdj.k)}
            fill="none"
            stroke={theme.kdjKColor}
            strokeWidth={1}
          />
          <GrowingPolyline
            className="d"
            points={line(dLine, kdj.d)}
            fill="none"
            stroke={theme.kdjDColor}
            strokeWidth={1}
          />
          <GrowingPolyline
            className="j"
            points={line(jLine, kdj.j)}
            fill="none"
            stroke={theme.kdjJColor}
            strokeWidth={1}
          />
        </g>
      </svg>
    </div>
  );
});
