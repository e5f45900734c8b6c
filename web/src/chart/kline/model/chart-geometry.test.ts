import { describe, expect, it } from 'vitest';
import {
  annotationPointAt,
  displayIndexAtX,
  priceAtY,
  screenOfAnnotationPoint,
  xOfDisplayIndex,
  yOfPrice,
} from './chart-geometry';
import type { PeriodBar } from '../../../market/period-bar';
import {
  buildSourceIndexMap,
  displayIndexOfSource,
  extendSourceIndexMap,
} from './source-index-map';
import { dayBars, geometryOf, groupedBars } from '../chart-model.fixtures';
import { barColumnsOf } from '../../../market/bar-columns';

function slotBars(days: number): PeriodBar[] {
  return Array.from({ length: days * 48 }, (_, k) => ({
    ...(dayBars(1)[0] as PeriodBar),
    sourceStartIndex: Math.floor(k / 48),
    sourceEndIndex: Math.floor(k / 48),
  }));
}

describe('source index → display index', () => {
  const weeks = groupedBars([5, 5, 3]);
  it.each([
    ['first day of a week', weeks, 0, 0],
    ['inside the second week', weeks, 7, 1],
    ['last day of the last week', weeks, 12, 2],
    ['past the last bar', weeks, 40, 2],
    [
      'before the first bar',
      groupedBars([2, 2]).map((b) => ({
        ...b,
        sourceStartIndex: b.sourceStartIndex + 3,
        sourceEndIndex: b.sourceEndIndex + 3,
      })),
      1,
      0,
    ],
    ['a day at the synthetic minute period lands on its 15:00 slot', slotBars(3), 1, 95],
    ['the first day at the minute period', slotBars(3), 0, 47],
  ])('%s', (_name, bars, source, display) => {
    expect(displayIndexOfSource(buildSourceIndexMap(barColumnsOf(bars)), source)).toBe(display);
  });

  it.each([
    ['a new week bar appended', [5, 5, 3], [5, 5, 5, 1]],
    ['the last week growing by a day', [5, 5, 3], [5, 5, 4]],
    ['many days appended one by one', [1, 1], Array.from({ length: 80 }, () => 1)],
  ])('extending the map after %s gives the map built afresh', (_name, before, after) => {
    let map = buildSourceIndexMap(barColumnsOf(groupedBars(before)));
    // Grow one display bar at a time, as replay does.
    for (let count = before.length; count <= after.length; count += 1) {
      const sizes = after.slice(0, count);
      const bars = groupedBars(sizes);
      const unchanged = Math.min(count, before.length) - 1;
      map = extendSourceIndexMap(
        map,
        barColumnsOf(bars),
        count === before.length ? unchanged : count - 2,
      );
    }
    const fresh = buildSourceIndexMap(barColumnsOf(groupedBars(after)));
    for (let i = -2; i < fresh.length + 3; i += 1)
      expect(displayIndexOfSource(map, i)).toBe(displayIndexOfSource(fresh, i));
  });

  it('an empty series maps everything to 0', () => {
    expect(displayIndexOfSource(buildSourceIndexMap(barColumnsOf([])), 5)).toBe(0);
  });
});

describe('coordinates', () => {
  // 100 bars in a 900 px plot: 9 px per bar; prices 9.9 .. 11.09 widened by 8 %.
  const geometry = geometryOf(dayBars(100));
  const { layout } = geometry;

  it('puts bar centres half a candle in and finds the bar under an x', () => {
    expect(layout.candleWidth).toBe(9);
    expect(xOfDisplayIndex(0, layout)).toBe(4.5);
    expect(xOfDisplayIndex(10, layout)).toBe(94.5);
    expect([
      displayIndexAtX(0, layout, 100),
      displayIndexAtX(8.99, layout, 100),
      displayIndexAtX(9, layout, 100),
    ]).toEqual([0, 0, 1]);
    expect([displayIndexAtX(-50, layout, 100), displayIndexAtX(5000, layout, 100)]).toEqual([
      0, 99,
    ]);
  });

  it('maps prices to heights and back, clamping heights to the price pane', () => {
    expect(yOfPrice(layout.maxPrice, layout)).toBe(0);
    expect(yOfPrice(layout.minPrice, layout)).toBeCloseTo(layout.priceHeight, 9);
    expect(priceAtY(yOfPrice(10.5, layout), layout)).toBeCloseTo(10.5, 9);
    expect(priceAtY(-40, layout)).toBe(layout.maxPrice);
    expect(priceAtY(layout.priceHeight + 40, layout)).toBeCloseTo(layout.minPrice, 9);
  });

  it('a point made on a week bar is stored at the week’s last day and drawn on that week', () => {
    const weekGeometry = geometryOf(groupedBars([5, 5, 5, 5]));
    const week = weekGeometry.layout.candleWidth;
    const point = annotationPointAt({ x: week * 1.2, y: 100 }, weekGeometry);
    expect(point.barIndex).toBe(9);
    expect(screenOfAnnotationPoint({ barIndex: 6, price: point.price }, weekGeometry)).toEqual({
      x: week * 1.5,
      y: expect.closeTo(100, 9) as number,
    });
  });
});
