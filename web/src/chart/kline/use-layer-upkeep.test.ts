// @vitest-environment jsdom
import { renderHook } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { keptRefreshDelayMs, useLayerUpkeep, warmUpFrames } from './use-layer-upkeep';

/** The hook over a fake chart whose kept layer goes stale with every frame drawn whole. */
function setup() {
  const log: string[] = [];
  let stale = false;
  let redrawRequested = false;
  const { result, unmount } = renderHook(() =>
    useLayerUpkeep({
      keptIsStale: () => stale,
      refreshKept: () => {
        log.push('refresh');
        stale = false;
      },
      redrawWhole: () => {
        redrawRequested = true;
      },
    }),
  );
  /** A frame drawn whole, as the frame loop paints it. */
  const paintWhole = () => {
    log.push('paint');
    stale = true;
    redrawRequested = false;
    result.current.afterPaint();
  };
  /** Paints the frames the upkeep asked for, one after the other, as the frame loop would. */
  const runRequestedFrames = () => {
    while (redrawRequested) paintWhole();
  };
  return { log, paintWhole, runRequestedFrames, unmount, requested: () => redrawRequested };
}

beforeEach(() => vi.useFakeTimers());
afterEach(() => vi.useRealTimers());

describe('layer upkeep', () => {
  it('draws a few frames in a row once the page is idle after the first, then the kept layer', () => {
    const chart = setup();
    chart.paintWhole();
    expect(chart.requested()).toBe(false);
    vi.advanceTimersByTime(1);
    chart.runRequestedFrames();
    expect(chart.log).toEqual(['paint', ...Array<string>(warmUpFrames).fill('paint')]);
    vi.advanceTimersByTime(keptRefreshDelayMs);
    expect(chart.log.at(-1)).toBe('refresh');
  });

  it('puts the kept layer off while replay steps follow each other, and draws it once after the last', () => {
    const chart = setup();
    chart.paintWhole();
    vi.advanceTimersByTime(1);
    chart.runRequestedFrames();
    vi.advanceTimersByTime(keptRefreshDelayMs);
    chart.log.length = 0;
    for (let step = 0; step < 20; step += 1) {
      chart.paintWhole();
      vi.advanceTimersByTime(keptRefreshDelayMs / 3);
    }
    expect(chart.log.filter((entry) => entry === 'refresh')).toEqual([]);
    vi.advanceTimersByTime(keptRefreshDelayMs);
    expect(chart.log.filter((entry) => entry === 'refresh')).toEqual(['refresh']);
  });

  it('leaves nothing scheduled once the chart is gone', () => {
    const chart = setup();
    chart.paintWhole();
    chart.unmount();
    vi.advanceTimersByTime(10 * keptRefreshDelayMs);
    expect(chart.requested()).toBe(false);
    expect(chart.log).toEqual(['paint']);
  });
});
