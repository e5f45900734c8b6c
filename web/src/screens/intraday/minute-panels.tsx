import type { ChartSettings } from '../../chart/chart-settings';
import { IntradayPricePanel } from '../../chart/intraday-panels/intraday-price-panel';
import { KdjPanel } from '../../chart/intraday-panels/kdj-panel';
import { MacdPanel } from '../../chart/intraday-panels/macd-panel';
import type { CrosshairPosition } from '../../chart/intraday-panels/panel-geometry';
import { VolumePanel } from '../../chart/intraday-panels/volume-panel';
import type { Trade } from '../../engine/daily-types';
import type { Bar } from '../../market/market-types';
import type { ThemeSettings } from '../../theme/theme-settings';
import type { DayLimits } from './intraday-day-view';

export const volumeCaption = '真实1分钟成交量 · 未来数据已隐藏';

export interface CrosshairState {
  enabled: boolean;
  position: CrosshairPosition | null;
}

export interface MinutePanelsProps {
  revealed: readonly Bar[];
  /** The number of the day's minutes: the panels' slots. */
  totalBars: number;
  previousClose: number;
  limits: DayLimits;
  averages: readonly number[];
  trades: readonly Trade[];
  showKdj: boolean;
  chartSettings: ChartSettings;
  themeSettings: ThemeSettings;
  crosshair: CrosshairState;
  onCrosshairToggle: (position: CrosshairPosition) => void;
  onCrosshairMove: (position: CrosshairPosition) => void;
}

/** The minute view: price, volume, MACD and, while on, KDJ, all over the same day of slots. */
export function MinutePanels(props: MinutePanelsProps) {
  const { revealed, totalBars, themeSettings, chartSettings } = props;
  return (
    <>
      <IntradayPricePanel
        revealed={revealed}
        totalBars={totalBars}
        previousClose={props.previousClose}
        lowerLimitPrice={props.limits.lower}
        upperLimitPrice={props.limits.upper}
        averages={props.averages}
        trades={props.trades}
        theme={themeSettings}
        crosshairEnabled={props.crosshair.enabled}
        crosshair={props.crosshair.position}
        onCrosshairToggle={props.onCrosshairToggle}
        onCrosshairMove={props.onCrosshairMove}
      />
      <VolumePanel
        bars={revealed}
        totalSlots={totalBars}
        theme={themeSettings}
        caption={volumeCaption}
      />
      <MacdPanel
        bars={revealed}
        totalSlots={totalBars}
        theme={themeSettings}
        settings={chartSettings.macd}
      />
      {props.showKdj && (
        <KdjPanel
          bars={revealed}
          totalSlots={totalBars}
          theme={themeSettings}
          settings={chartSettings.kdj}
        />
      )}
    </>
  );
}
