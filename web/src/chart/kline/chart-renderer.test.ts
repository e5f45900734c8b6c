import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { defaultChartSettings } from '../chart-settings';
import { computeKdj, computeMacd, movingAverage, volumeMovingAverage } from '../indicators';
import { defaultThemeSettings } from '../theme-settings';
import { chartFonts } from './chart-fonts';
import { drawBaseFrame, type BaseFrame } from './chart-renderer';
import { drawOverlayFrame } from './overlay-renderer';
import { dayBars, geometryOf } from './testing/chart-fixtures';

/** A 2D context that records every call and can be told to fail in one of them. */
function recordingContext(failOn?: string) {
  const calls: string[] = [];
  const target: Record<string, unknown> = { canvas: { width: 900, height: 700 } };
  const ctx = new Proxy(target, {
    get(object, key) {
      if (typeof key !== 'string') return undefined;
      if (key in object) return object[key];
      return (...args: unknown[]) => {
        calls.push(key);
        if (key === failOn) throw new Error(`${key} failed`);
        return key === 'measureText' ? { width: String(args[0]).length * 7 } : undefined;
      };
    },
    set(object, key, value) {
      if (typeof key === 'string') object[key] = value;
      return true;
    },
  });
  return { ctx: ctx as unknown as CanvasRenderingContext2D, calls };
}

function frame(count: number): BaseFrame {
  const bars = dayBars(count);
  return {
    geometry: geometryOf(bars, { indicators: ['MACD', 'KDJ'] }),
    pixelRatio: 2,
    series: {
      movingAverages: defaultChartSettings.movingAverages.map((s) => (s.visible ? movingAverage(bars, s.period) : null)),
      volumeMa5: volumeMovingAverage(bars, 5),
      volumeMa10: volumeMovingAverage(bars, 10),
      macd: computeMacd(bars, 12, 26, 9),
      kdj: computeKdj(bars, 9, 3, 3),
    },
    movingAverages: defaultChartSettings.movingAverages,
    indicators: ['MACD', 'KDJ'],
    theme: defaultThemeSettings,
    fonts: chartFonts(1422, 'X11; Linux'),
    annotations: [],
    selectedId: null,
    trades: [{ barIndex: 3, action: 'BUY' }],
    position: { longQuantity: 100, longAveragePrice: 10.2, shortQuantity: 0, shortAveragePrice: 0 },
    hideDate: true,
    blindStartIndex: 5,
  };
}

const balance = (calls: string[]) => calls.filter((c) => c === 'save').length - calls.filter((c) => c === 'restore').length;

beforeEach(() => {
  // Node has no Path2D; the candles batch their shapes in it.
  vi.stubGlobal('Path2D', class { moveTo() {} lineTo() {} rect() {} });
});
afterEach(() => vi.unstubAllGlobals());

describe('renderer', () => {
  it('draws nothing without display bars, leaving the canvas as it was', () => {
    const { ctx, calls } = recordingContext();
    drawBaseFrame(ctx, frame(0));
    expect(calls).toEqual([]);
  });

  it('scales by the pixel ratio and leaves the context as it found it', () => {
    const { ctx, calls } = recordingContext();
    drawBaseFrame(ctx, frame(40));
    expect(calls[0]).toBe('save');
    expect(calls.at(-1)).toBe('restore');
    expect(calls).toContain('setTransform');
    expect(balance(calls)).toBe(0);
  });

  it.each(['fillText', 'stroke'])('restores the context even when %s throws', (failOn) => {
    const { ctx, calls } = recordingContext(failOn);
    expect(() => drawBaseFrame(ctx, frame(40))).toThrow();
    expect(balance(calls)).toBe(0);
  });

  it('the overlay clears itself and restores the context', () => {
    const { ctx, calls } = recordingContext();
    const base = frame(40);
    drawOverlayFrame(ctx, { ...base, crosshair: { x: 100, y: 50 }, working: null, zoomBox: { x1: 1, y1: 1, x2: 60, y2: 40 }, hideDate: false });
    expect(calls).toContain('clearRect');
    expect(calls).toContain('measureText');
    expect(balance(calls)).toBe(0);
  });
});
