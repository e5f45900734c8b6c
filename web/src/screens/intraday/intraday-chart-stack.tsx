import type { Bar } from '../../market/market-types';
import { crosshairLeftPercent } from './crosshair-line';
import { DailyReferenceChart, type DailyReferenceChartProps } from './daily-reference-chart';
import { IndicatorMenu } from './indicator-menu';
import { MinutePanels, type MinutePanelsProps } from './minute-panels';
import type { ScreenTab } from './screen-texts';

export const noReferenceText = '暂无昨日以前的日K参考数据';

export interface IntradayChartStackProps {
  tab: ScreenTab;
  referenceBars: readonly Bar[];
  daily: Omit<DailyReferenceChartProps, 'bars' | 'showKdj'>;
  minute: Omit<MinutePanelsProps, 'showKdj'>;
  showKdj: boolean;
  onShowKdjChange: (show: boolean) => void;
}

/** The chart column: the daily reference or the minute panels, the crosshair line, the KDJ switch. */
export function IntradayChartStack({
  tab,
  referenceBars,
  daily,
  minute,
  showKdj,
  onShowKdjChange,
}: IntradayChartStackProps) {
  const { crosshair } = minute;
  return (
    <div className={`intraday-charts securities-charts ${tab}${showKdj ? ' with-kdj' : ''}`}>
      {tab === 'daily' ? (
        <div className="intraday-daily-reference-canvas">
          {referenceBars.length > 0 ? (
            <DailyReferenceChart bars={referenceBars} showKdj={showKdj} {...daily} />
          ) : (
            <div className="intraday-empty-chart">{noReferenceText}</div>
          )}
        </div>
      ) : (
        <MinutePanels {...minute} showKdj={showKdj} />
      )}
      {tab === 'intraday' && crosshair.enabled && crosshair.position !== null && (
        <div
          className="intraday-crosshair-vertical"
          style={{ left: `${crosshairLeftPercent(crosshair.position.xRatio)}%` }}
        />
      )}
      <IndicatorMenu showKdj={showKdj} onShowKdjChange={onShowKdjChange} />
    </div>
  );
}
