import { describe, expect, it } from 'vitest';
import type { ChartAnnotation, ChartAnnotationType } from './chart-types';
import { distanceToSegment, findDragTarget, rayEnd } from './annotation-geometry';
import { priceAtY, xOfDisplayIndex } from './chart-geometry';
import { dayBars, geometryOf } from '../chart-model.fixtures';

// 100 bars over a 900 px plot (9 px each), price pane 410 px high.
const geometry = geometryOf(dayBars(100));
const { layout } = geometry;

/** A drawing through two screen positions (bar centres), stored in data space. */
function drawing(
  id: string,
  type: ChartAnnotationType,
  a: [number, number],
  b: [number, number],
): ChartAnnotation {
  return {
    id,
    type,
    color: '#f0d34f',
    points: [
      { barIndex: a[0], price: priceAtY(a[1], layout) },
      { barIndex: b[0], price: priceAtY(b[1], layout) },
    ],
  };
}
const x = (d: number) => xOfDisplayIndex(d, layout);

describe('ray end', () => {
  it.each([
    [
      'down-right: leaves through the bottom',
      { x: 100, y: 100 },
      { x: 200, y: 150 },
      { x: 720, y: 410 },
    ],
    [
      'straight up: leaves through the top',
      { x: 100, y: 100 },
      { x: 100, y: 50 },
      { x: 100, y: 0 },
    ],
    [
      'left: leaves through the left edge',
      { x: 300, y: 200 },
      { x: 200, y: 200 },
      { x: 0, y: 200 },
    ],
    [
      'two equal points: ends at the second',
      { x: 100, y: 100 },
      { x: 100.00001, y: 100 },
      { x: 100.00001, y: 100 },
    ],
    [
      'second point already outside: ends there',
      { x: 100, y: 100 },
      { x: 1000, y: 100 },
      { x: 1000, y: 100 },
    ],
  ])('%s', (_name, a, b, end) => {
    const got = rayEnd(a, b, layout);
    expect(got.x).toBeCloseTo(end.x, 6);
    expect(got.y).toBeCloseTo(end.y, 6);
  });
});

describe('distance to a segment', () => {
  it.each([
    [{ x: 5, y: 3 }, { x: 0, y: 0 }, { x: 10, y: 0 }, 3],
    [{ x: -4, y: 3 }, { x: 0, y: 0 }, { x: 10, y: 0 }, 5],
    [{ x: 3, y: 4 }, { x: 0, y: 0 }, { x: 0, y: 0 }, 5],
  ])('%o to %o–%o is %d', (p, a, b, distance) => {
    expect(distanceToSegment(p, a, b)).toBeCloseTo(distance, 9);
  });
});

describe('drag target', () => {
  const trend = drawing('t', 'trend', [10, 100], [30, 100]);
  const ray = drawing('r', 'polyline', [10, 200], [20, 200]);
  const rect = drawing('q', 'rect', [50, 100], [60, 200]);

  it.each([
    ['on the trend line’s first point', [trend], { x: x(10) + 5, y: 105 }, 't', 0],
    ['on the trend line’s second point', [trend], { x: x(30), y: 100 }, 't', 1],
    ['on the trend line’s middle', [trend], { x: x(20), y: 106 }, 't', null],
    ['8 px off the trend line’s middle', [trend], { x: x(20), y: 108 }, null, null],
    ['past the trend line’s end', [trend], { x: x(30) + 20, y: 100 }, null, null],
    ['on the ray beyond its second point', [ray], { x: 800, y: 203 }, 'r', null],
    ['behind the ray’s start', [ray], { x: x(10) - 30, y: 200 }, null, null],
    ['on the rectangle’s corner', [rect], { x: x(60), y: 200 }, 'q', 1],
    ['inside the rectangle', [rect], { x: x(55), y: 150 }, 'q', null],
    ['13 px right of the rectangle', [rect], { x: x(60) + 13, y: 150 }, null, null],
    [
      '5 px outside the rectangle’s edge, away from corners',
      [rect],
      { x: x(55), y: 205 },
      'q',
      null,
    ],
    [
      'overlapping drawings: the latest wins',
      [rect, drawing('q2', 'rect', [52, 120], [58, 180])],
      { x: x(55), y: 150 },
      'q2',
      null,
    ],
  ] as const)('%s', (_name, annotations, p, id, pointIndex) => {
    const target = findDragTarget(p, annotations, geometry);
    expect(target === null ? null : target.annotation.id).toBe(id);
    if (target !== null) expect(target.pointIndex).toBe(pointIndex);
  });
});
