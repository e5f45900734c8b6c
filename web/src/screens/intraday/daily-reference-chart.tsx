import { memo, useMemo } from 'react';
import type { ChartSettings, IndicatorName } from '../../chart/chart-settings';
import { KLineChart } from '../../chart/kline/kline-chart';
import type { Bar } from '../../market/market-types';
import type { ThemeSettings } from '../../theme/theme-settings';

export interface DailyReferenceChartProps {
  /** The daily bars before the current day; at least one. */
  bars: readonly Bar[];
  longQuantity: number;
  longAveragePrice: number;
  todayBoughtQuantity: number;
  hideDate: boolean;
  showKdj: boolean;
  chartSettings: ChartSettings;
  themeSettings: ThemeSettings;
}

// The chart only reads these; fixed values keep its inputs unchanged from render to render.
const noTrades: readonly [] = [];
const noAnnotations: readonly [] = [];
const macdOnly: readonly IndicatorName[] = ['MACD'];
const macdAndKdj: readonly IndicatorName[] = ['MACD', 'KDJ'];
const ignore = () => undefined;

/** The daily candles up to yesterday, for reference only: no drawings, no trades. */
export const DailyReferenceChart = memo(function DailyReferenceChart(
  props: DailyReferenceChartProps,
) {
  const {
    bars,
    longQuantity,
    longAveragePrice,
    todayBoughtQuantity,
    chartSettings,
    themeSettings,
  } = props;
  const position = useMemo(
    () => ({
      longQuantity,
      longAveragePrice,
      todayLongQuantity: todayBoughtQuantity,
      shortQuantity: 0,
      shortAveragePrice: 0,
    }),
    [longQuantity, longAveragePrice, todayBoughtQuantity],
  );
  return (
    <KLineChart
      bars={bars}
      currentIndex={bars.length - 1}
      position={position}
      trades={noTrades}
      annotations={noAnnotations}
      tool="cursor"
      color={themeSettings.accentColor}
      hideDate={props.hideDate}
      blindStartIndex={0}
      period="day"
      indicators={props.showKdj ? macdAndKdj : macdOnly}
      movingAverages={chartSettings.movingAverages}
      macdSetting={chartSettings.macd}
      kdjSetting={chartSettings.kdj}
      themeSettings={themeSettings}
      onAddAnnotation={ignore}
      onDeleteAnnotation={ignore}
      onUpdateAnnotation={ignore}
    />
  );
});
