// @vitest-environment jsdom
import { act, fireEvent, render } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type { Bar } from '../../market/market-types';
import type { ChartAnnotation } from './model/chart-types';
import type { ChartFrame } from './model/chart-frame';
import type { Surface } from './render/draw-kit';
import type { InvalidationLevel } from './model/invalidation';
import { KLineChart, type KLineChartProps } from './kline-chart';
import { chartProps } from './kline-chart.fixtures';

type Painted = ChartFrame & { pixelRatio: number; level: InvalidationLevel };
const drawn = vi.hoisted(() => ({ base: [] as Painted[], overlay: [] as Painted[] }));

vi.mock('./render/chart-painter', () => ({
  ChartPainter: class {
    paint(
      _visible: unknown,
      _base: unknown,
      frame: ChartFrame,
      surface: Surface,
      level: InvalidationLevel,
    ) {
      const painted = { ...frame, pixelRatio: surface.pixelRatio, level };
      if (level === 'base') drawn.base.push(painted);
      drawn.overlay.push(painted);
    }
    keptIsStale() {
      return false;
    }
    refreshKept() {}
  },
}));

/** Daily bars over two years, so "month" gives 24 bars. */
function dailyBars(count: number): Bar[] {
  return Array.from({ length: count }, (_, i) => {
    const day = new Date(Date.UTC(2022, 0, 3) + i * 86_400_000 * 1.45);
    return {
      date: day.toISOString().slice(0, 10),
      open: 10,
      high: 11,
      low: 9,
      close: 10.5,
      volume: 100,
    };
  });
}

function props(overrides: Partial<KLineChartProps> = {}): KLineChartProps {
  return chartProps(overrides.bars ?? dailyBars(500), overrides);
}

let frames: Array<FrameRequestCallback | null> = [];
const cancelled: number[] = [];

function flushFrames() {
  const pending = frames;
  frames = [];
  act(() => pending.forEach((callback) => callback?.(0)));
}

const lastBase = () => drawn.base[drawn.base.length - 1];

beforeEach(() => {
  drawn.base.length = 0;
  drawn.overlay.length = 0;
  frames = [];
  cancelled.length = 0;
  vi.stubGlobal('requestAnimationFrame', (callback: FrameRequestCallback) => frames.push(callback));
  vi.stubGlobal('cancelAnimationFrame', (id: number) => {
    cancelled.push(id);
    frames[id - 1] = null;
  });
  vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(
    {} as CanvasRenderingContext2D,
  );
});

describe('KLineChart frames', () => {
  it('draws once per frame however many changes came before it', () => {
    render(<KLineChart {...props()} />);
    flushFrames();
    expect([drawn.base.length, drawn.overlay.length]).toEqual([1, 1]);
    expect(lastBase()?.pixelRatio).toBe(1);
    expect(lastBase()?.geometry.layout).toMatchObject({
      width: 900,
      height: 700,
      start: 385,
      end: 500,
    });
  });

  it('a pointer move redraws only the overlay', () => {
    const { container } = render(<KLineChart {...props()} />);
    flushFrames();
    const canvas = container.querySelector('canvas.market-canvas') as HTMLCanvasElement;
    act(() => void fireEvent.pointerMove(canvas, { clientX: 120, clientY: 80 }));
    act(() => void fireEvent.pointerMove(canvas, { clientX: 130, clientY: 90 }));
    flushFrames();
    expect(drawn.base.length).toBe(1);
    expect(drawn.overlay.length).toBe(2);
    expect(drawn.overlay[1]?.crosshair).toEqual({ x: 130, y: 90 });
    expect(drawn.overlay.map((frame) => frame.level)).toEqual(['base', 'cursor']);
  });

  it('a crosshair step inside the view redraws only the overlay', () => {
    render(<KLineChart {...props()} />);
    flushFrames();
    act(() => void fireEvent.keyDown(window, { key: 'ArrowLeft' }));
    act(() => void fireEvent.keyDown(window, { key: 'ArrowLeft' }));
    flushFrames();
    expect(drawn.base.length).toBe(1);
    expect(drawn.overlay.length).toBe(2);
    expect(drawn.overlay[1]?.crosshair?.x).toBeCloseTo((497 - 385 + 0.5) * (833 / 115), 9);
  });

  it('a new position redraws the markers over the kept base layer; a new trade the base, whose texts keep clear of its marker', () => {
    // Same bars and drawings; a fresh but equal indicator list, as a caller may hand.
    const bars = dailyBars(500);
    const annotations: ChartAnnotation[] = [];
    const none: [] = [];
    const { rerender } = render(
      <KLineChart {...props({ bars, annotations, trades: none, indicators: ['MACD'] })} />,
    );
    flushFrames();
    const position = {
      longQuantity: 100,
      longAveragePrice: 10,
      shortQuantity: 0,
      shortAveragePrice: 0,
    };
    rerender(
      <KLineChart
        {...props({ bars, annotations, trades: none, position, indicators: ['MACD'] })}
      />,
    );
    flushFrames();
    expect(drawn.base.length).toBe(1);
    expect(drawn.overlay.at(-1)?.position).toBe(position);
    const trades = [{ barIndex: 490, action: 'BUY' as const }];
    rerender(
      <KLineChart {...props({ bars, annotations, position, trades, indicators: ['MACD'] })} />,
    );
    flushFrames();
    expect(drawn.base.length).toBe(2);
    expect(lastBase()?.trades).toBe(trades);
  });

  it('a revealed bar after scrolling back brings the latest bar back to the right edge', () => {
    const bars = dailyBars(500);
    const { rerender } = render(<KLineChart {...props({ bars: bars.slice(0, 499) })} />);
    for (let i = 0; i < 120; i += 1)
      act(() => void fireEvent.keyDown(window, { key: 'ArrowLeft' }));
    flushFrames();
    expect(lastBase()?.geometry.layout.end).toBeLessThan(499);
    rerender(<KLineChart {...props({ bars })} />);
    flushFrames();
    expect(lastBase()?.geometry.layout).toMatchObject({ start: 385, end: 500 });
  });

  it('switching a scrolled-back daily view to months still fills the view', () => {
    const { rerender } = render(<KLineChart {...props()} />);
    for (let i = 0; i < 300; i += 1)
      act(() => void fireEvent.keyDown(window, { key: 'ArrowLeft' }));
    rerender(<KLineChart {...props({ period: 'month' })} />);
    flushFrames();
    const layout = lastBase()?.geometry.layout;
    const n = lastBase()?.geometry.bars.length ?? 0;
    expect(n).toBeGreaterThan(20);
    expect([layout?.start, layout?.end]).toEqual([0, n]);
  });

  it('a resize redraws before the browser paints, once', () => {
    let observed: ResizeObserverCallback | null = null;
    vi.stubGlobal(
      'ResizeObserver',
      class {
        constructor(callback: ResizeObserverCallback) {
          observed = callback;
        }
        observe() {}
        disconnect() {}
      },
    );
    const { container } = render(<KLineChart {...props()} />);
    flushFrames();
    expect(drawn.base.length).toBe(1);
    const resize = (width: number, height: number) =>
      act(() =>
        observed?.(
          [{ contentRect: { width, height } } as ResizeObserverEntry],
          {} as ResizeObserver,
        ),
      );
    resize(800, 600);
    // Drawn within the update, not a frame later.
    expect(drawn.base.length).toBe(2);
    expect(lastBase()?.geometry.layout).toMatchObject({ width: 800, height: 600 });
    const canvas = container.querySelector('canvas.market-canvas') as HTMLCanvasElement;
    expect([canvas.width, canvas.height, canvas.style.width]).toEqual([800, 600, '800px']);
    flushFrames();
    expect(drawn.base.length).toBe(2);
  });

  it('cancels a pending frame when it unmounts', () => {
    const { unmount } = render(<KLineChart {...props()} />);
    expect(frames.length).toBe(1);
    unmount();
    expect(cancelled).toEqual([1]);
  });
});

describe('KLineChart sizes and periods', () => {
  it('draws its first frame at the size of its wrapper, measured before any frame', () => {
    vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(1200);
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockReturnValue(640);
    const { container } = render(<KLineChart {...props()} />);
    flushFrames();
    expect(
      drawn.base.map((frame) => [frame.geometry.layout.width, frame.geometry.layout.height]),
    ).toEqual([[1200, 640]]);
    const canvas = container.querySelector('canvas.market-canvas') as HTMLCanvasElement;
    expect([canvas.width, canvas.height]).toEqual([1200, 640]);
  });

  it('prepares a minute period in idle slices with the old period on screen, and another switch gives it up', () => {
    const idle: Array<IdleRequestCallback | null> = [];
    vi.stubGlobal('requestIdleCallback', (callback: IdleRequestCallback) => idle.push(callback));
    vi.stubGlobal('cancelIdleCallback', (id: number) => {
      idle[id - 1] = null;
    });
    const runIdle = () => {
      const callback = [...idle].reverse().find((entry) => entry !== null) ?? undefined;
      idle.fill(null);
      act(() => callback?.({ didTimeout: false, timeRemaining: () => 8 }));
      return callback !== undefined;
    };
    // A slice's time is counted, not measured: every reading of the clock is a millisecond later,
    // so how much one slice does never depends on how fast or busy the machine is.
    let now = 0;
    vi.spyOn(performance, 'now').mockImplementation(() => (now += 1));
    const onPendingPeriodChange = vi.fn();
    const bars = dailyBars(600);
    const { container, rerender } = render(
      <KLineChart {...props({ bars, onPendingPeriodChange })} />,
    );
    const shellOf = () => container.querySelector('.chart-shell') as HTMLElement;

    rerender(<KLineChart {...props({ bars, period: 'minute5', onPendingPeriodChange })} />);
    expect(shellOf().dataset).toMatchObject({
      period: 'day',
      pendingPeriod: 'minute5',
      barCount: '600',
    });
    expect(onPendingPeriodChange).toHaveBeenLastCalledWith('minute5');
    runIdle();
    rerender(<KLineChart {...props({ bars, period: 'week', onPendingPeriodChange })} />);
    expect(shellOf().dataset.period).toBe('week');
    expect(shellOf().dataset.pendingPeriod).toBeUndefined();
    expect(onPendingPeriodChange).toHaveBeenLastCalledWith(null);
    expect(idle.every((entry) => entry === null)).toBe(true);

    rerender(<KLineChart {...props({ bars, period: 'minute5', onPendingPeriodChange })} />);
    let slices = 0;
    while (shellOf().dataset.pendingPeriod !== undefined && runIdle()) slices += 1;
    expect(slices).toBeGreaterThan(1);
    expect(shellOf().dataset).toMatchObject({ period: 'minute5', barCount: String(600 * 48) });
    expect(onPendingPeriodChange).toHaveBeenLastCalledWith(null);
    // Back to a kept period: at once.
    rerender(<KLineChart {...props({ bars, period: 'day', onPendingPeriodChange })} />);
    rerender(<KLineChart {...props({ bars, period: 'minute5', onPendingPeriodChange })} />);
    expect(shellOf().dataset).toMatchObject({ period: 'minute5' });
    expect(shellOf().dataset.pendingPeriod).toBeUndefined();
  });
});
