import { describe, expect, it } from 'vitest';
import { chartFonts } from './chart-fonts';
import { ChartPainter } from './chart-painter';
import type { Surface } from './draw-kit';
import type { InvalidationLevel } from '../model/invalidation';
import type { ScreenPoint } from '../model/chart-types';
import { dayBars, frameOf } from '../../../testing/chart-fixtures';
import { recordingContext } from '../../../testing/recording-context';

const store = { width: 1934, height: 1400 };
const surface: Surface = { pixelRatio: 2, fonts: chartFonts(1422, 'X11; Linux') };
const bars = dayBars(200);

function frameAt(crosshair: ScreenPoint | null, hideDate = false) {
  return frameOf(bars, { hideDate, state: { selectedId: null, crosshair, working: null, zoomBox: null } });
}

/** Paints a sequence of frames with one painter; answers what each did to the visible canvas. */
function paintAll(steps: Array<{ crosshair: ScreenPoint | null; level: InvalidationLevel; hideDate?: boolean }>) {
  const painter = new ChartPainter();
  const base = recordingContext(undefined, store);
  return steps.map(({ crosshair, level, hideDate }) => {
    const visible = recordingContext(undefined, store);
    painter.paint(visible.ctx, base.ctx, frameAt(crosshair, hideDate), surface, level);
    const copied = visible.drawnImages.map((args) => (args.length === 3 ? store.width * store.height : (args[3] as number) * (args[4] as number)));
    return { copied: copied.reduce((a, b) => a + b, 0), copies: visible.drawnImages.length, baseCalls: base.calls.splice(0).length };
  });
}

describe('chart painter', () => {
  it('repaints a crosshair move from the kept base layer only where the crosshair and its date box were and are', () => {
    const [first, moved, left] = paintAll([
      { crosshair: { x: 100, y: 80 }, level: 'base' },
      { crosshair: { x: 400, y: 200 }, level: 'cursor' },
      { crosshair: null, level: 'cursor' },
    ]);
    const whole = store.width * store.height;
    expect(first.copied).toBe(whole);
    expect(first.baseCalls).toBeGreaterThan(0);
    // Two line strips and a date box, where they were and where they are: a small share of the canvas.
    expect(moved.copies).toBe(6);
    expect(moved.copied).toBeLessThan(whole / 5);
    expect(moved.baseCalls).toBe(0);
    // Leaving the canvas restores where the crosshair was, and nothing else.
    expect(left.copies).toBe(3);
    expect(left.copied).toBeLessThan(whole / 8);
  });

  it.each([
    ['markers', 'markers' as const],
    ['base', 'base' as const],
  ])('composes the whole canvas when the %s change', (_name, level) => {
    const [, again] = paintAll([
      { crosshair: { x: 100, y: 80 }, level: 'base' },
      { crosshair: { x: 100, y: 80 }, level },
    ]);
    expect([again.copies, again.copied]).toEqual([1, store.width * store.height]);
  });
});
