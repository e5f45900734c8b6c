import { describe, expect, it } from 'vitest';
import { chartFonts } from './chart-fonts';
import { drawBaseLayer, drawOverlayLayer } from './chart-layers';
import { createPainterScratch, type Surface } from './draw-kit';
import { dateBoxOf, positionLine } from './marker-renderer';
import type { ChartFrame } from '../model/chart-frame';
import { dayBars, frameOf } from '../chart-model.fixtures';
import { recordingContext } from '../../../testing/recording-context';

function frame(count: number, overrides: Parameters<typeof frameOf>[1] = {}): ChartFrame {
  return frameOf(dayBars(count), overrides);
}

const surface = (pixelRatio = 2): Surface => ({
  pixelRatio,
  fonts: chartFonts(1422, 'X11; Linux'),
});

/** The frame with a trade, a long position and the blind axis, as the markers draw them. */
function withMarkers(count: number, overrides: Parameters<typeof frameOf>[1] = {}): ChartFrame {
  return frame(count, {
    trades: [{ barIndex: 3, action: 'BUY' }],
    position: { longQuantity: 100, longAveragePrice: 10.2, shortQuantity: 0, shortAveragePrice: 0 },
    hideDate: true,
    blindStartIndex: 5,
    state: { selectedId: null, crosshair: { x: 100, y: 50 }, working: null, zoomBox: null },
    ...overrides,
  });
}

const baseLayer = { name: 'base layer' } as unknown as CanvasImageSource;

const balance = (calls: string[]) =>
  calls.filter((c) => c === 'save').length - calls.filter((c) => c === 'restore').length;

describe('renderer', () => {
  it('draws nothing without display bars, leaving the canvas as it was', () => {
    const { ctx, calls } = recordingContext();
    drawBaseLayer(ctx, frame(0), surface(), createPainterScratch());
    expect(calls).toEqual([]);
  });

  it('scales by the pixel ratio and leaves the context as it found it', () => {
    const { ctx, calls } = recordingContext();
    drawBaseLayer(ctx, frame(40), surface(), createPainterScratch());
    expect(calls[0]).toBe('save');
    expect(calls.at(-1)).toBe('restore');
    expect(calls).toContain('setTransform');
    expect(balance(calls)).toBe(0);
  });

  it('paints the whole backing store opaque first, so the overlay can copy it with source-over', () => {
    const { ctx, filledRects } = recordingContext();
    drawBaseLayer(ctx, frame(40), surface(1.25), createPainterScratch());
    expect(filledRects[0]).toEqual([0, 0, 900, 700]);
  });

  it.each(['fillText', 'stroke', 'fillRect', 'strokeRect'])(
    'restores the context even when %s throws',
    (failOn) => {
      const { ctx, calls } = recordingContext(failOn);
      expect(() => drawBaseLayer(ctx, frame(40), surface(), createPainterScratch())).toThrow();
      expect(balance(calls)).toBe(0);
    },
  );

  // At these ratios every other line is over a device pixel wide, so the hairlines are the series.
  it.each([2, 1.25])(
    'at pixel ratio %d strokes the 11 series as hairlines, none filled',
    (pixelRatio) => {
      const { ctx, calls, strokeWidths } = recordingContext();
      drawBaseLayer(ctx, frame(40), surface(pixelRatio), createPainterScratch());
      // The averages, volume averages, DIF/DEA and K/D/J: one stroke each, none over a device pixel.
      expect(strokeWidths.filter((width) => width * pixelRatio <= 1).length).toBe(4 + 2 + 2 + 3);
      expect(calls.filter((c) => c === 'fill').length).toBe(0);
    },
  );

  it('measures the texts of a frame again only where they changed', () => {
    const scratch = createPainterScratch();
    drawBaseLayer(recordingContext().ctx, frame(40), surface(), scratch);
    const same = recordingContext();
    drawBaseLayer(same.ctx, frame(40), surface(), scratch);
    expect(same.calls.filter((c) => c === 'measureText')).toEqual([]);
    const scaled = recordingContext();
    drawBaseLayer(scaled.ctx, frame(40), { ...surface(), fonts: chartFonts(1800, 'X11') }, scratch);
    expect(scaled.calls.filter((c) => c === 'measureText').length).toBeGreaterThan(0);
  });

  it('composes nothing without display bars, so the canvas keeps what it showed', () => {
    const { ctx, calls } = recordingContext();
    drawOverlayLayer(ctx, baseLayer, withMarkers(0), surface(), createPainterScratch(), null);
    expect(calls).toEqual([]);
  });

  it('keeps the markers out of the base layer', () => {
    const { ctx, calls } = recordingContext();
    drawBaseLayer(ctx, frame(40), surface(), createPainterScratch());
    // The trade triangle and the flag would add closePath, the blind labels more texts than the
    // grid's seven, the high, the low and the listing mark.
    expect(calls.filter((c) => c === 'closePath')).toEqual([]);
    expect(calls.filter((c) => c === 'fillText').length).toBe(7 + 3);
  });

  it('composes a dragged drawing and the zoom box over the stored drawings but under the markers', () => {
    const { ctx, calls, images } = recordingContext();
    const working = {
      id: 'a1',
      type: 'rect' as const,
      color: '#3366ff',
      points: [
        { barIndex: 10, price: 10 },
        { barIndex: 20, price: 10.5 },
      ],
    };
    const composed = withMarkers(40, {
      hideDate: false,
      state: {
        selectedId: null,
        crosshair: { x: 100, y: 50 },
        working,
        zoomBox: { x1: 1, y1: 1, x2: 60, y2: 40 },
      },
    });
    const scratch = createPainterScratch();
    const dateBox = dateBoxOf(ctx, composed, surface(), scratch.textSizes);
    drawOverlayLayer(ctx, baseLayer, composed, surface(), scratch, dateBox);
    const order = calls.filter((c) =>
      ['drawImage', 'strokeRect', 'closePath', 'measureText', 'stroke', 'fill'].includes(c),
    );
    // the date box measured, then the base layer, the drawing, the zoom box, the flag, the trade
    // marker, the position line, the date box, the crosshair (its dashes filled)
    expect(order).toEqual([
      'measureText',
      'drawImage',
      'strokeRect',
      'strokeRect',
      'stroke',
      'closePath',
      'fill',
      'closePath',
      'fill',
      'stroke',
      'strokeRect',
      'fill',
    ]);
    expect(images).toEqual([baseLayer]);
    expect(balance(calls)).toBe(0);
  });
});

describe('position line', () => {
  const scale = { minPrice: 9, maxPrice: 11 };
  it.each([
    [
      'long only',
      { longQuantity: 100, longAveragePrice: 10, shortQuantity: 0, shortAveragePrice: 0 },
      { price: 10, color: '#ffb35d' },
    ],
    [
      'short only',
      { longQuantity: 0, longAveragePrice: 0, shortQuantity: 200, shortAveragePrice: 10.5 },
      { price: 10.5, color: '#60e3bd' },
    ],
    [
      'long and short: the long line only',
      { longQuantity: 100, longAveragePrice: 9.5, shortQuantity: 200, shortAveragePrice: 10.5 },
      { price: 9.5, color: '#ffb35d' },
    ],
    [
      'on the scale’s edge',
      { longQuantity: 100, longAveragePrice: 11, shortQuantity: 0, shortAveragePrice: 0 },
      { price: 11, color: '#ffb35d' },
    ],
    [
      'above the scale: no line',
      { longQuantity: 100, longAveragePrice: 11.01, shortQuantity: 0, shortAveragePrice: 0 },
      null,
    ],
    [
      'long outside, short inside: still no line',
      { longQuantity: 100, longAveragePrice: 8, shortQuantity: 200, shortAveragePrice: 10 },
      null,
    ],
    [
      'no position',
      { longQuantity: 0, longAveragePrice: 10, shortQuantity: 0, shortAveragePrice: 10 },
      null,
    ],
  ])('%s', (_name, position, expected) => {
    expect(positionLine(position, scale)).toEqual(expected);
  });
});
