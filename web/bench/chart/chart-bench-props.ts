import type { Bar } from '../../src/market/market-types';
import { defaultChartSettings } from '../../src/chart/chart-settings';
import { defaultThemeSettings } from '../../src/theme/theme-settings';
import type { KLineChartProps } from '../../src/chart/kline/kline-chart';

const none = () => undefined;

/** A trade every 20 bars, oldest first, up to 400, the last on the latest bar. */
function tradesOver(count: number): KLineChartProps['trades'] {
  const trades = Math.min(400, Math.ceil(count / 20));
  return Array.from({ length: trades }, (_, i) => ({
    barIndex: count - 1 - (trades - 1 - i) * 20,
    action: i % 2 === 0 ? ('BUY' as const) : ('SELL' as const),
  }));
}

/**
 * The chart as the daily screen shows it in a long session: MACD and KDJ, the default averages,
 * the blind axis, a trade every 20 bars (up to 400, the last on the latest bar) and an open position.
 */
export function chartBenchProps(bars: readonly Bar[]): KLineChartProps {
  return {
    bars,
    currentIndex: bars.length - 1,
    position: {
      longQuantity: 100,
      longAveragePrice: bars[bars.length - 1]?.close ?? 0,
      shortQuantity: 0,
      shortAveragePrice: 0,
    },
    // Trades lie on bars already revealed, as in a session: none past the last bar, the latest in view.
    trades: tradesOver(bars.length),
    annotations: [],
    tool: 'cursor',
    color: '#f0d34f',
    hideDate: true,
    blindStartIndex: Math.max(0, bars.length - 300),
    period: 'day',
    indicators: ['MACD', 'KDJ'],
    movingAverages: defaultChartSettings.movingAverages,
    macdSetting: defaultChartSettings.macd,
    kdjSetting: defaultChartSettings.kdj,
    themeSettings: defaultThemeSettings,
    onAddAnnotation: none,
    onDeleteAnnotation: none,
    onUpdateAnnotation: none,
  };
}
