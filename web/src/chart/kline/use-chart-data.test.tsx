// @vitest-environment jsdom
import { act, renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Bar } from '../../market/market-types';
import { defaultChartSettings, type MacdSetting } from '../chart-settings';
import { useChartData } from './use-chart-data';

/** Daily bars enough that a minute period's series are prepared in idle time, not at once. */
function longHistory(days: number): Bar[] {
  return Array.from({ length: days }, (_, i) => {
    const price = 10 + (i % 17) * 0.1;
    return {
      date: new Date(Date.UTC(2010, 0, 1) + i * 86_400_000).toISOString().slice(0, 10),
      open: price,
      high: price + 0.2,
      low: price - 0.2,
      close: price + 0.1,
      volume: 1000 + i,
    };
  });
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('chart data prepared in idle time', () => {
  it('prepares settings changed in the same render that takes the end of an earlier preparation', () => {
    const bars = longHistory(1600);
    const { result, rerender } = renderHook(
      ({ macd }: { macd: MacdSetting }) =>
        useChartData({
          bars,
          period: 'minute5',
          indicators: ['MACD'],
          movingAverages: defaultChartSettings.movingAverages,
          macdSetting: macd,
          kdjSetting: defaultChartSettings.kdj,
        }),
      { initialProps: { macd: defaultChartSettings.macd } },
    );
    const first = { fastPeriod: 5, slowPeriod: 26, signalPeriod: 9 };
    const second = { fastPeriod: 6, slowPeriod: 26, signalPeriod: 9 };
    rerender({ macd: first });
    expect(result.current.data.needs.macd).toBe(defaultChartSettings.macd);
    // The last slice for the first change and the second change reach React together.
    act(() => {
      vi.runAllTimers();
      rerender({ macd: second });
    });
    act(() => {
      vi.runAllTimers();
    });
    expect(result.current.data.needs.macd).toBe(second);
  });
});
