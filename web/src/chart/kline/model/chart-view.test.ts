import { describe, expect, it } from 'vitest';
import { displayIndexAtX, xOfDisplayIndex } from './chart-geometry';
import { computeLayout } from './chart-layout';
import type { ScreenPoint } from './chart-types';
import {
  clampViewToBars,
  stepCrosshair,
  viewForZoomBox,
  zoomByKey,
  zoomByWheel,
  type ChartView,
} from './chart-view';
import { dayBars, geometryOf } from '../chart-model.fixtures';
import { barColumnsOf } from '../../../market/bar-columns';

function layoutFor(n: number, view: ChartView) {
  return geometryOf(dayBars(n), view).layout;
}

describe('zoom', () => {
  const latest: ChartView = { visibleCount: 115, rightOffset: 0 };

  it.each<{
    name: string;
    key: 'ArrowUp' | 'ArrowDown';
    crosshair: ScreenPoint | null;
    view: ChartView;
    expected: ChartView;
  }>([
    {
      name: 'in, on the latest bar, crosshair near the right edge',
      key: 'ArrowUp',
      crosshair: { x: 880, y: 50 },
      view: latest,
      expected: { visibleCount: 96, rightOffset: 0 },
    },
    {
      name: 'in, no crosshair: anchored at the right edge',
      key: 'ArrowUp',
      crosshair: null,
      view: latest,
      expected: { visibleCount: 96, rightOffset: 0 },
    },
    {
      name: 'out, on the latest bar',
      key: 'ArrowDown',
      crosshair: null,
      view: latest,
      expected: { visibleCount: 138, rightOffset: 0 },
    },
    {
      name: 'in, never below 20 bars',
      key: 'ArrowUp',
      crosshair: null,
      view: { visibleCount: 22, rightOffset: 0 },
      expected: { visibleCount: 20, rightOffset: 0 },
    },
    {
      name: 'out, never beyond the bars there are',
      key: 'ArrowDown',
      crosshair: null,
      view: { visibleCount: 390, rightOffset: 0 },
      expected: { visibleCount: 400, rightOffset: 0 },
    },
    {
      name: 'in, scrolled back, crosshair at the left edge keeps the first bar',
      key: 'ArrowUp',
      crosshair: { x: 10, y: 50 },
      view: { visibleCount: 115, rightOffset: 100 },
      expected: { visibleCount: 96, rightOffset: 119 },
    },
  ])('$name', ({ key, crosshair, view, expected }) => {
    expect(zoomByKey(view, key, crosshair, layoutFor(400, view), 400)).toEqual(expected);
  });

  it('keeps the bar under a crosshair in the middle of the view under it', () => {
    const layout = layoutFor(400, latest);
    const crosshair = { x: 450, y: 80 };
    const before = displayIndexAtX(crosshair.x, layout, 400);
    const zoomed = zoomByKey(latest, 'ArrowUp', crosshair, layout, 400);
    expect(zoomed.rightOffset).toBeGreaterThan(0);
    expect(displayIndexAtX(crosshair.x, layoutFor(400, zoomed), 400)).toBe(before);
  });

  it.each([
    [0, 101],
    [-3, 101],
    [120, 131],
  ])('wheel delta %d sets the count to %d', (deltaY, count) => {
    expect(zoomByWheel(latest, deltaY, 890, null, layoutFor(400, latest), 400)).toEqual({
      visibleCount: count,
      rightOffset: 0,
    });
  });

  it.each([
    [
      'wheel',
      (view: ChartView, x: number) => zoomByWheel(view, -1, x, null, layoutFor(400, view), 400),
    ],
    [
      'ArrowUp',
      (view: ChartView, x: number) =>
        zoomByKey(view, 'ArrowUp', { x, y: 50 }, layoutFor(400, view), 400),
    ],
  ])('zooming in by %s at the least count leaves the view where it is', (_name, zoomIn) => {
    // The pointer over the right half of a bar in the middle of the plot.
    const atMinimum: ChartView = { visibleCount: 20, rightOffset: 0 };
    const x = layoutFor(400, atMinimum).candleWidth * 10.8;
    let view = atMinimum;
    for (let tick = 0; tick < 5; tick += 1) view = zoomIn(view, x);
    expect(view).toBe(atMinimum);
  });

  it('with 12 display bars a zoom sets the count to 20 and the bars stay spread over the plot', () => {
    const view = zoomByKey(latest, 'ArrowUp', null, layoutFor(12, latest), 12);
    expect(view).toEqual({ visibleCount: 20, rightOffset: 0 });
    const layout = layoutFor(12, view);
    expect([layout.start, layout.end, layout.candleWidth]).toEqual([0, 12, 75]);
  });
});

describe('crosshair stepping', () => {
  const latest: ChartView = { visibleCount: 115, rightOffset: 0 };
  const layout = layoutFor(400, latest); // bars 285..399
  const at = (d: number, l = layout) => ({ x: xOfDisplayIndex(d, l), y: 33 });

  it.each<{
    name: string;
    direction: -1 | 1;
    view: ChartView;
    from: number | null;
    to: number;
    offset: number;
  }>([
    {
      name: 'left with no crosshair lands on the second-to-last visible bar',
      direction: -1,
      view: latest,
      from: null,
      to: 398,
      offset: 0,
    },
    {
      name: 'right on the latest bar stays there',
      direction: 1,
      view: latest,
      from: 399,
      to: 399,
      offset: 0,
    },
    {
      name: 'left past the first visible bar scrolls left by one',
      direction: -1,
      view: latest,
      from: 285,
      to: 284,
      offset: 1,
    },
    {
      name: 'right past the last visible bar scrolls right by one',
      direction: 1,
      view: { visibleCount: 115, rightOffset: 10 },
      from: 389,
      to: 390,
      offset: 9,
    },
  ])('$name', ({ direction, view, from, to, offset }) => {
    const current = layoutFor(400, view);
    const step = stepCrosshair(
      view,
      direction,
      from === null ? null : at(from, current),
      current,
      400,
    );
    expect(step?.view).toEqual({ visibleCount: 115, rightOffset: offset });
    const next = layoutFor(400, step?.view ?? view);
    expect(step?.crosshair.x).toBeCloseTo(xOfDisplayIndex(to, next), 9);
    expect(step?.crosshair.y).toBe(from === null ? current.priceHeight / 2 : 33);
  });

  it('left from over the price labels of a scrolled-back view steps from the last bar in view', () => {
    // Bars 275 to 389 in view; the crosshair right of the plot lies over no bar in view.
    const view: ChartView = { visibleCount: 115, rightOffset: 10 };
    const current = layoutFor(400, view);
    const step = stepCrosshair(view, -1, { x: current.plotWidth + 50, y: 33 }, current, 400);
    expect(step?.view).toBe(view);
    expect(step?.crosshair.x).toBeCloseTo(xOfDisplayIndex(388, current), 9);
  });

  it('a step inside the view keeps the view itself, so only the crosshair is redrawn', () => {
    const step = stepCrosshair(latest, -1, at(300), layout, 400);
    expect(step?.view).toBe(latest);
    expect(
      zoomByKey(
        { visibleCount: 20, rightOffset: 0 },
        'ArrowUp',
        null,
        layoutFor(400, { visibleCount: 20, rightOffset: 0 }),
        400,
      ),
    ).toEqual({ visibleCount: 20, rightOffset: 0 });
    const atMinimum: ChartView = { visibleCount: 20, rightOffset: 0 };
    expect(zoomByWheel(atMinimum, -1, 890, null, layoutFor(400, atMinimum), 400)).toBe(atMinimum);
  });

  it('the first bar of the series stops the crosshair', () => {
    const view = { visibleCount: 115, rightOffset: 285 };
    const current = layoutFor(400, view);
    const step = stepCrosshair(view, -1, at(0, current), current, 400);
    expect(step?.view).toEqual(view);
    expect(step?.crosshair.x).toBeCloseTo(xOfDisplayIndex(0, current), 9);
  });

  it('does nothing without bars', () => {
    expect(
      stepCrosshair(
        latest,
        -1,
        null,
        computeLayout({
          width: 900,
          height: 700,
          bars: barColumnsOf([]),
          indicators: [],
          maximised: null,
          visibleCount: 115,
          rightOffset: 0,
          volumeRatio: 0.13,
        }),
        0,
      ),
    ).toBeNull();
  });
});

describe('zoom box', () => {
  const latest: ChartView = { visibleCount: 115, rightOffset: 0 };
  const layout = layoutFor(400, latest);
  const edgeOf = (d: number) => (d - layout.start) * layout.candleWidth + 1;
  const box = (from: number, to: number) => ({ x1: edgeOf(from), y1: 10, x2: edgeOf(to), y2: 90 });

  it.each([
    [
      'over 5 bars: 20 bars from its first bar',
      box(300, 305),
      { visibleCount: 20, rightOffset: 80 },
    ],
    [
      'drawn right to left',
      { ...box(300, 305), x1: edgeOf(305), x2: edgeOf(300) },
      { visibleCount: 20, rightOffset: 80 },
    ],
    [
      'fewer than 20 bars follow: the last 20 bars',
      box(390, 395),
      { visibleCount: 20, rightOffset: 0 },
    ],
    ['over 61 bars', box(290, 350), { visibleCount: 61, rightOffset: 49 }],
  ])('%s', (_name, zoomBox, expected) => {
    expect(viewForZoomBox(zoomBox, zoomBox.x1, zoomBox.x2, layout, 400)).toEqual(expected);
  });

  it('a box to the right edge of a scrolled-back view takes no bar from beyond it', () => {
    // Bars 185 to 299 in view.
    const back = layoutFor(400, { visibleCount: 115, rightOffset: 100 });
    const left = (250 - back.start) * back.candleWidth + 1;
    const zoomBox = { x1: left, y1: 10, x2: back.plotWidth, y2: 90 };
    expect(viewForZoomBox(zoomBox, left, back.plotWidth + 40, back, 400)).toEqual({
      visibleCount: 50,
      rightOffset: 100,
    });
  });

  it.each([18, 0, -18])('a release %d px from the press changes nothing', (dx) => {
    expect(
      viewForZoomBox({ x1: 100, y1: 0, x2: 100 + dx, y2: 0 }, 100, 100 + dx, layout, 400),
    ).toBeNull();
  });
});

describe('view after the display bars change', () => {
  it.each([
    [
      'a scrolled-back daily view switched to months keeps a full view',
      { visibleCount: 115, rightOffset: 500 },
      48,
      { visibleCount: 115, rightOffset: 0 },
    ],
    [
      'an offset beyond the new series is pulled in',
      { visibleCount: 115, rightOffset: 250 },
      300,
      { visibleCount: 115, rightOffset: 185 },
    ],
    [
      'an offset that still fits stays',
      { visibleCount: 115, rightOffset: 40 },
      300,
      { visibleCount: 115, rightOffset: 40 },
    ],
  ])('%s', (_name, view, n, expected) => {
    const clamped = clampViewToBars(view, n);
    expect(clamped).toEqual(expected);
    const shown = layoutFor(n, clamped);
    expect(shown.end - shown.start).toBe(Math.min(n, view.visibleCount));
  });
});
