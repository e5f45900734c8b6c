import { vi } from 'vitest';
import type { Bar } from '../../market/market-types';
import { defaultChartSettings } from '../chart-settings';
import { defaultThemeSettings } from '../../theme/theme-settings';
import type { KLineChartProps } from './kline-chart';

/** Props of a chart showing `bars` up to the last one, with no trades, drawings or position. */
export function chartProps(
  bars: readonly Bar[],
  overrides: Partial<KLineChartProps> = {},
): KLineChartProps {
  return {
    bars,
    currentIndex: bars.length - 1,
    position: { longQuantity: 0, longAveragePrice: 0, shortQuantity: 0, shortAveragePrice: 0 },
    trades: [],
    annotations: [],
    tool: 'cursor',
    color: '#f0d34f',
    hideDate: false,
    blindStartIndex: 0,
    period: 'day',
    indicators: ['MACD'],
    movingAverages: defaultChartSettings.movingAverages,
    macdSetting: defaultChartSettings.macd,
    kdjSetting: defaultChartSettings.kdj,
    themeSettings: defaultThemeSettings,
    onAddAnnotation: vi.fn(),
    onDeleteAnnotation: vi.fn(),
    onUpdateAnnotation: vi.fn(),
    ...overrides,
  };
}
