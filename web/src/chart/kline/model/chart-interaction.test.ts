import { describe, expect, it } from 'vitest';
import {
  priceAtY,
  screenOfAnnotationPoint,
  xOfDisplayIndex,
  type ChartGeometry,
} from './chart-geometry';
import {
  doubleClick,
  initialInteractionState,
  leavePointer,
  movePointer,
  pressKey,
  pressPointer,
  releasePointer,
  type InteractionContext,
  type InteractionState,
} from './chart-interaction';
import type { ChartAnnotation, ChartTool, ScreenPoint } from './chart-types';
import { dayBars, geometryOf, groupedBars } from '../chart-model.fixtures';

const geometry = geometryOf(dayBars(100));
const { layout } = geometry;
const x = (d: number) => xOfDisplayIndex(d, layout);

const rect: ChartAnnotation = {
  id: 'r1',
  type: 'rect',
  color: '#00ff00',
  points: [
    { barIndex: 40, price: priceAtY(100, layout) },
    { barIndex: 60, price: priceAtY(200, layout) },
  ],
};

function context(
  tool: ChartTool = 'cursor',
  g: ChartGeometry = geometry,
  annotations: ChartAnnotation[] = [rect],
): InteractionContext {
  return { geometry: g, annotations, tool, color: '#f0d34f' };
}

/** Press, move through `path`, release at its last point. */
function drag(
  path: ScreenPoint[],
  ctx: InteractionContext,
  state: InteractionState = initialInteractionState,
) {
  const [first] = path;
  if (first === undefined) throw new Error('empty path');
  let s = pressPointer(state, first, ctx);
  if (s === null) return null;
  for (const p of path.slice(1)) s = movePointer(s, p, ctx);
  return releasePointer(s, path[path.length - 1] ?? first, ctx);
}

describe('drawing tools', () => {
  it('a drag reports the new drawing, press point first, and shows a dashed preview meanwhile', () => {
    const ctx = context('trend');
    const pressed = pressPointer(initialInteractionState, { x: x(10), y: 300 }, ctx);
    expect(pressed).not.toBeNull();
    const moving = movePointer(pressed as InteractionState, { x: x(20), y: 250 }, ctx);
    expect(moving.working).toMatchObject({ id: 'preview', type: 'trend', color: '#f0d34f' });
    const released = releasePointer(moving, { x: x(20), y: 250 }, ctx);
    expect(released.report).toEqual({
      kind: 'add',
      type: 'trend',
      points: [
        { barIndex: 10, price: priceAtY(300, layout) },
        { barIndex: 20, price: priceAtY(250, layout) },
      ],
    });
    expect(released.state.working).toBeNull();
    expect(released.state.selectedId).toBeNull();
  });

  it('a point released outside the price pane is clamped to its edge', () => {
    const result = drag(
      [
        { x: x(10), y: 300 },
        { x: x(20), y: 900 },
      ],
      context('polyline'),
    );
    expect(result?.report).toMatchObject({
      kind: 'add',
      points: [{ barIndex: 10 }, { barIndex: 20, price: layout.minPrice }],
    });
  });

  it('a point released right of the plot while scrolled back lands on the last bar in view', () => {
    // Bars 35 to 149 of 200 in view.
    const back = geometryOf(dayBars(200), { rightOffset: 50 });
    const result = drag(
      [
        { x: xOfDisplayIndex(100, back.layout), y: 300 },
        { x: back.layout.plotWidth + 30, y: 250 },
      ],
      context('trend', back),
    );
    expect(result?.report).toMatchObject({
      kind: 'add',
      points: [{ barIndex: 100 }, { barIndex: 149 }],
    });
  });

  it('on a week bar both points are stored at the week’s last day', () => {
    const weeks = geometryOf(groupedBars([5, 5, 5, 5, 5]));
    const w = weeks.layout.candleWidth;
    const result = drag(
      [
        { x: w * 0.5, y: 100 },
        { x: w * 3.5, y: 200 },
      ],
      context('rect', weeks),
    );
    expect(result?.report).toMatchObject({
      kind: 'add',
      points: [{ barIndex: 4 }, { barIndex: 19 }],
    });
  });

  it.each([
    [
      'pressing and releasing on the same bar at the same height',
      [
        { x: x(10), y: 300 },
        { x: x(10) + 2, y: 300 },
      ],
    ],
    [
      'a press outside the price pane',
      [
        { x: x(10), y: 500 },
        { x: x(20), y: 200 },
      ],
    ],
  ])('%s reports nothing', (_name, path) => {
    const result = drag(path, context('trend'));
    expect(result?.report ?? null).toBeNull();
  });
});

describe('cursor tool on drawings', () => {
  const corner = screenOfAnnotationPoint(rect.points[1] ?? { barIndex: 0, price: 0 }, geometry);

  it('pressing on a corner reshapes that corner and reports the drawing with new points', () => {
    const result = drag([corner, { x: x(70), y: 250 }], context());
    expect(result?.state.selectedId).toBe('r1');
    expect(result?.report).toEqual({
      kind: 'update',
      annotation: {
        ...rect,
        points: [rect.points[0], { barIndex: 70, price: priceAtY(250, layout) }],
      },
    });
  });

  it('pressing inside moves the whole drawing, each point snapping to its bar', () => {
    const from = { x: x(50), y: 150 };
    const result = drag([from, { x: from.x + 9 * 5 + 2, y: 130 }], context());
    expect(result?.report).toMatchObject({
      kind: 'update',
      annotation: {
        id: 'r1',
        points: [
          { barIndex: 45, price: expect.closeTo(priceAtY(80, layout), 9) as number },
          { barIndex: 65, price: expect.closeTo(priceAtY(180, layout), 9) as number },
        ],
      },
    });
  });

  it('a point pushed against the pane’s top stays there while the other moves on', () => {
    const result = drag(
      [
        { x: x(50), y: 150 },
        { x: x(50), y: 20 },
      ],
      context(),
    );
    expect(result?.report).toMatchObject({
      annotation: {
        points: [
          { price: layout.maxPrice },
          { price: expect.closeTo(priceAtY(70, layout), 9) as number },
        ],
      },
    });
  });

  it('releasing without moving reports nothing but keeps the selection', () => {
    const result = drag([{ x: x(50), y: 150 }], context());
    expect(result?.report).toBeNull();
    expect(result?.state.selectedId).toBe('r1');
  });

  it('a press on nothing clears the selection and a narrow box changes nothing else', () => {
    const selected = { ...initialInteractionState, selectedId: 'r1' };
    const result = drag(
      [
        { x: 700, y: 300 },
        { x: 718, y: 320 },
      ],
      context(),
      selected,
    );
    expect(result?.state.selectedId).toBeNull();
    expect(result?.state.view).toEqual(initialInteractionState.view);
  });

  it('a wide box zooms to the bars under it', () => {
    const result = drag(
      [
        { x: x(70), y: 300 },
        { x: x(80), y: 350 },
      ],
      context(),
    );
    expect(result?.state.view).toEqual({ visibleCount: 20, rightOffset: 10 });
    expect(result?.state.zoomBox).toBeNull();
  });

  it('while a box is dragged it is clamped into the price pane', () => {
    const ctx = context();
    const pressed = pressPointer(
      initialInteractionState,
      { x: 100, y: 300 },
      ctx,
    ) as InteractionState;
    expect(movePointer(pressed, { x: 1200, y: 600 }, ctx).zoomBox).toEqual({
      x1: 100,
      y1: 300,
      x2: layout.plotWidth,
      y2: layout.priceHeight,
    });
  });
});

describe('resizing the lower panes', () => {
  it.each([
    ['top edge', 424, 521 + 40, (521 + 40 - 430) / 700],
    ['bottom edge', 521 + 5, 470, 0.08],
    ['bottom edge pulled far down', 521, 900, 0.34],
  ])('dragging the volume pane’s %s sets the volume ratio', (_name, pressY, moveY, ratio) => {
    const ctx = context();
    const pressed = pressPointer(
      initialInteractionState,
      { x: 50, y: pressY },
      ctx,
    ) as InteractionState;
    expect(pressed.drag?.mode).toBe('resizeVolume');
    const released = releasePointer(
      movePointer(pressed, { x: 50, y: moveY }, ctx),
      { x: 50, y: moveY },
      ctx,
    );
    expect(released.state.volumeRatio).toBeCloseTo(ratio, 9);
  });

  it.each(['MACD', 'volume'] as const)(
    'with %s maximised the volume pane’s edges resize nothing hidden for later',
    (maximised) => {
      const big = geometryOf(dayBars(100), { maximised });
      const state = { ...initialInteractionState, maximised };
      const ctx = context('cursor', big);
      const y = big.layout.volumeTop + 2;
      const result = drag(
        [
          { x: 50, y },
          { x: 50, y: y + 60 },
        ],
        ctx,
        state,
      );
      expect(result?.state.volumeRatio).toBe(initialInteractionState.volumeRatio);
    },
  );

  it('dragging the border between MACD and KDJ moves it within bounds', () => {
    const both = geometryOf(dayBars(100), { indicators: ['MACD', 'KDJ'] });
    const [macd, kdj] = both.panes;
    if (macd === undefined || kdj === undefined) throw new Error('two panes expected');
    const ctx = context('cursor', both);
    const pressed = pressPointer(
      initialInteractionState,
      { x: 50, y: macd.top + macd.height + 4 },
      ctx,
    ) as InteractionState;
    expect(pressed.drag?.mode).toBe('resizeIndicator');
    const t = 80;
    expect(movePointer(pressed, { x: 50, y: macd.top + t }, ctx).weights).toEqual({
      MACD: t / (126 - t),
      KDJ: 1,
    });
    expect(movePointer(pressed, { x: 50, y: macd.top }, ctx).weights).toEqual({
      MACD: 0.35,
      KDJ: 1,
    });
  });

  it('with the MACD pane alone its bottom edge grabs but resizes nothing', () => {
    const [macd] = geometry.panes;
    const ctx = context();
    const pressed = pressPointer(
      initialInteractionState,
      { x: 50, y: (macd?.top ?? 0) + (macd?.height ?? 0) },
      ctx,
    ) as InteractionState;
    expect(pressed.drag?.mode).toBe('resizeIndicator');
    expect(movePointer(pressed, { x: 50, y: 600 }, ctx).weights).toEqual({ MACD: 1, KDJ: 1 });
  });
});

describe('double-click, keys and leaving', () => {
  it('double-clicking the MACD pane twice returns to the normal layout; the price pane does nothing', () => {
    const once = doubleClick(initialInteractionState, { x: 50, y: 600 }, geometry);
    expect(once.maximised).toBe('MACD');
    expect(
      doubleClick(once, { x: 50, y: 600 }, geometryOf(dayBars(100), { maximised: 'MACD' }))
        .maximised,
    ).toBeNull();
    expect(doubleClick(initialInteractionState, { x: 50, y: 200 }, geometry)).toBe(
      initialInteractionState,
    );
  });

  it('Delete reports the selected drawing once, then nothing is selected', () => {
    const selected = { ...initialInteractionState, selectedId: 'gone' };
    const deleted = pressKey(selected, 'Delete', geometry);
    expect(deleted?.report).toEqual({ kind: 'delete', id: 'gone' });
    expect(pressKey(deleted?.state ?? selected, 'Backspace', geometry)).toBeNull();
  });

  it('arrow keys zoom and step', () => {
    expect(
      pressKey(initialInteractionState, 'ArrowDown', geometryOf(dayBars(400)))?.state.view
        .visibleCount,
    ).toBe(138);
    expect(pressKey(initialInteractionState, 'ArrowLeft', geometry)?.state.crosshair).toEqual({
      x: x(98),
      y: layout.priceHeight / 2,
    });
  });

  it('leaving the canvas drops the crosshair and any drag without reporting', () => {
    const ctx = context('trend');
    const moving = movePointer(
      pressPointer(initialInteractionState, { x: 40, y: 40 }, ctx) as InteractionState,
      { x: 200, y: 90 },
      ctx,
    );
    const left = leavePointer(moving);
    expect([left.crosshair, left.drag, left.working, left.zoomBox]).toEqual([
      null,
      null,
      null,
      null,
    ]);
  });
});
