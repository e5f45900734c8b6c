import { describe, expect, it } from 'vitest';
import { chartFonts } from './chart-fonts';
import { ChartPainter } from './chart-painter';
import type { Surface } from './draw-kit';
import type { InvalidationLevel } from '../model/invalidation';
import type { ScreenPoint } from '../model/chart-types';
import { dayBars, frameOf } from '../chart-model.fixtures';
import { recordingContext } from '../../../testing/recording-context';

const store = { width: 1934, height: 1400 };
const surface: Surface = { pixelRatio: 2, fonts: chartFonts(1422, 'X11; Linux') };
const bars = dayBars(200);

function frameAt(crosshair: ScreenPoint | null, hideDate = false) {
  return frameOf(bars, {
    hideDate,
    state: { selectedId: null, crosshair, working: null, zoomBox: null },
  });
}

type Step = {
  crosshair: ScreenPoint | null;
  level: InvalidationLevel | 'refresh';
  hideDate?: boolean;
};

/**
 * Paints a sequence of frames with one painter ("refresh" brings the kept layer up to date, as
 * idle time does); answers what each did to the visible canvas and to the kept base layer.
 */
function paintAll(steps: Step[]) {
  const painter = new ChartPainter();
  const base = recordingContext(undefined, store);
  return steps.map(({ crosshair, level, hideDate }) => {
    const visible = recordingContext(undefined, store);
    if (level === 'refresh') painter.refreshKept(base.ctx, frameAt(crosshair, hideDate), surface);
    else painter.paint(visible.ctx, base.ctx, frameAt(crosshair, hideDate), surface, level);
    const copied = visible.drawnImages.map((args) =>
      args.length === 3 ? store.width * store.height : (args[3] as number) * (args[4] as number),
    );
    return {
      copied: copied.reduce((a, b) => a + b, 0),
      copies: visible.drawnImages.length,
      visibleFills: visible.calls.filter((c) => c === 'fillRect').length,
      baseCalls: base.calls.splice(0).length,
      stale: painter.keptIsStale(),
    };
  });
}

const whole = store.width * store.height;

describe('chart painter', () => {
  it('draws a changed base straight onto the visible canvas, leaving the kept layer to be redrawn later', () => {
    const [first, refreshed] = paintAll([
      { crosshair: { x: 100, y: 80 }, level: 'base' },
      { crosshair: { x: 100, y: 80 }, level: 'refresh' },
    ]);
    expect([first.copies, first.baseCalls, first.stale]).toEqual([0, 0, true]);
    // The background, candles and bars: the whole chart was drawn onto the visible canvas.
    expect(first.visibleFills).toBeGreaterThan(100);
    expect(refreshed.baseCalls).toBeGreaterThan(0);
    expect(refreshed.stale).toBe(false);
  });

  it('repaints a crosshair move from the kept base layer only where the crosshair and its date box were and are', () => {
    const [, , moved, left] = paintAll([
      { crosshair: { x: 100, y: 80 }, level: 'base' },
      { crosshair: { x: 100, y: 80 }, level: 'refresh' },
      { crosshair: { x: 400, y: 200 }, level: 'cursor' },
      { crosshair: null, level: 'cursor' },
    ]);
    // Two line strips and a date box, where they were and where they are: a small share of the canvas.
    expect(moved.copies).toBe(6);
    expect(moved.copied).toBeLessThan(whole / 5);
    expect(moved.baseCalls).toBe(0);
    // Leaving the canvas restores where the crosshair was, and nothing else.
    expect(left.copies).toBe(3);
    expect(left.copied).toBeLessThan(whole / 8);
  });

  it('brings a stale kept layer up to date before a crosshair move repaints from it', () => {
    const [, moved, again] = paintAll([
      { crosshair: { x: 100, y: 80 }, level: 'base' },
      { crosshair: { x: 400, y: 200 }, level: 'cursor' },
      { crosshair: { x: 300, y: 150 }, level: 'cursor' },
    ]);
    expect(moved.baseCalls).toBeGreaterThan(0);
    expect([moved.copies, moved.copied < whole / 5, moved.stale]).toEqual([6, true, false]);
    expect(again.baseCalls).toBe(0);
  });

  it.each([
    ['kept layer current: composed from it', true, { copies: 1, copied: whole }],
    ['kept layer stale: drawn whole, not copied', false, { copies: 0, copied: 0 }],
  ])('repaints the whole canvas when the markers change, %s', (_name, refreshed, expected) => {
    const steps: Step[] = [{ crosshair: { x: 100, y: 80 }, level: 'base' }];
    if (refreshed) steps.push({ crosshair: { x: 100, y: 80 }, level: 'refresh' });
    steps.push({ crosshair: { x: 100, y: 80 }, level: 'markers' });
    const again = paintAll(steps).at(-1);
    expect({ copies: again?.copies, copied: again?.copied }).toEqual(expected);
    expect(again?.baseCalls).toBe(0);
  });

  it('draws the whole frame again after the backing store was sized anew', () => {
    const painter = new ChartPainter();
    const base = recordingContext(undefined, store);
    painter.paint(recordingContext(undefined, store).ctx, base.ctx, frameAt(null), surface, 'base');
    painter.refreshKept(base.ctx, frameAt(null), surface);
    const bigger = { width: 2000, height: 1400 };
    const visible = recordingContext(undefined, bigger);
    painter.paint(
      visible.ctx,
      recordingContext(undefined, bigger).ctx,
      frameAt({ x: 10, y: 10 }),
      surface,
      'cursor',
    );
    expect(visible.drawnImages).toEqual([]);
    expect(visible.calls.filter((c) => c === 'fillRect').length).toBeGreaterThan(100);
    expect(painter.keptIsStale()).toBe(true);
  });
});
