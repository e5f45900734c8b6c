import { describe, expect, it } from 'vitest';
import {
  createPolylineCache,
  crosshairFromPointer,
  kdjScale,
  macdScale,
  polylinePoints,
  priceLevels,
  priceScale,
  svgNumber,
} from './panel-geometry';

describe('polylinePoints', () => {
  it.each<[(number | null)[], number, string]>([
    [[1, null, 3], 3, '0,7.5 100,2.5'],
    [[2], 241, '0,5'],
    [[2, 4], 1, '0,5 100,0'],
    [[null, Number.NaN], 5, ''],
    // Full precision: the points are the formula's values, not rounded ones.
    [[1e-9, 4], 2, '0,9.9999999975 100,0'],
    [[0, 4, 2], 4, '0,10 33.33333333333333,0 66.66666666666666,5'],
  ])('%j over %s slots → %s', (values, totalSlots, expected) => {
    expect(polylinePoints(values, totalSlots, 100, 10, 0, 4)).toBe(expected);
  });

  it.each<[number, string]>([
    [4.666666666666667, '4.666666666666667'],
    [2.842170943040401e-14, '0.00000000000002842171'],
    [-1e-7, '-0.0000001'],
    [-1e-25, '0'],
    [-0, '0'],
  ])('writes %s as the plain decimal %s', (value, text) => {
    expect(svgNumber(value)).toBe(text);
  });

  it('never divides by a zero range', () => {
    expect(polylinePoints([5, 5], 2, 100, 10, 5, 5)).toBe('0,10 100,10');
  });
});

describe('priceScale', () => {
  it.each<[string, number[], number, number]>([
    ['within 0.5 % of the close: ±0.75 %', [10.05, 9.95, 10], 9.925, 10.075],
    ['up to 0.8 %: ±1 %', [10.02, 10.08, 9.97], 9.9, 10.1],
    ['3 %: ±4 %', [10.3], 9.6, 10.4],
    ['a flat day: the smallest step twice', [10, Number.NaN], 9.95, 10.05],
    ['at the limit: the limit prices', [11, 10.5], 9, 11],
  ])('%s', (_, values, bottom, top) => {
    const scale = priceScale(values, 10, 9, 11);
    expect(scale.bottom).toBeCloseTo(bottom, 9);
    expect(scale.top).toBeCloseTo(top, 9);
    expect(scale.y(scale.bottom)).toBeCloseTo(324, 9);
    expect(scale.y(scale.top)).toBeCloseTo(42, 9);
  });

  it('labels levels by their direction from the previous close', () => {
    const levels = priceLevels(priceScale([10.08], 10, 9, 11), 10);
    expect(levels.map((level) => level.direction)).toEqual([
      ...Array<string>(5).fill('down'),
      'flat',
      ...Array<string>(5).fill('up'),
    ]);
    expect(levels[0].y).toBe(324);
    expect(levels[10].y).toBeCloseTo(42, 9);
    expect(levels[6].change).toBeCloseTo(0.2, 9);
  });
});

describe('indicator scales', () => {
  it('puts a single MACD bar on a scale from -0.0001 to 0.0002', () => {
    const scale = macdScale([[0], [0], [0]]);
    expect(scale.bottom).toBeCloseTo(-0.0001, 12);
    expect(scale.top).toBeCloseTo(0.0002, 12);
    expect(scale.y(0)).toBeCloseTo(90, 9);
  });

  it('pads a wider MACD range by 8 %', () => {
    const scale = macdScale([[-1, 2], [0.5], [3]]);
    expect(scale.bottom).toBeCloseTo(-1.32, 9);
    expect(scale.top).toBeCloseTo(3.32, 9);
  });

  it.each<[number[][], number, number]>([
    [[[10, 90], [50], [0, 100]], -6, 106],
    [[[50], [50], [150]], -9, 159],
    [[[], [], []], -6, 106],
  ])('KDJ over %j runs from %s to %s', (lists, bottom, top) => {
    const scale = kdjScale(lists);
    expect(scale.bottom).toBeCloseTo(bottom, 9);
    expect(scale.top).toBeCloseTo(top, 9);
    expect(scale.y(bottom)).toBeCloseTo(104, 9);
  });
});

describe('crosshairFromPointer', () => {
  const box = { left: 100, top: 50, width: 570, height: 177 };
  const scale = { top: 10.1, range: 0.2 };

  it.each<[number, number, number, number, number]>([
    [385, 141.5, 0.5, 0.5, 10],
    [0, 0, 0, 0, 10.1],
    [2000, 2000, 1, 1, 9.9],
  ])('(%s, %s) → x %s, y %s, price %s', (clientX, clientY, xRatio, yRatio, price) => {
    const position = crosshairFromPointer(clientX, clientY, box, scale);
    expect(position.xRatio).toBeCloseTo(xRatio, 9);
    expect(position.yRatio).toBeCloseTo(yRatio, 9);
    expect(position.price).toBeCloseTo(price, 9);
  });

  it('copes with a box of no size', () => {
    const position = crosshairFromPointer(5, 5, { left: 0, top: 0, width: 0, height: 0 }, scale);
    expect(position).toEqual({ xRatio: 1, yRatio: 1, price: scale.top - scale.range });
  });
});

describe('polyline cache', () => {
  it('answers what polylinePoints answers as a line grows, rescales and starts over', () => {
    const cache = createPolylineCache();
    const values: (number | null)[] = [];
    const day = { name: 'first day' };
    const scales = [
      [0, 10],
      [0, 10],
      [-2, 12],
      [-2, 12],
    ];
    for (let i = 0; i < 40; i += 1) {
      values.push(i % 9 === 4 ? null : Math.sin(i) * 5 + 5);
      const [min, max] = scales[Math.min(scales.length - 1, Math.floor(i / 10))] as [
        number,
        number,
      ];
      expect(cache(values, 241, 1120, 84, min, max, day)).toBe(
        polylinePoints(values, 241, 1120, 84, min, max),
      );
    }
    // The last value may still change; a new day starts over however long the line was.
    values[values.length - 1] = 1.25;
    expect(cache(values, 241, 1120, 84, -2, 12, day)).toBe(
      polylinePoints(values, 241, 1120, 84, -2, 12),
    );
    const next = [3, 4];
    expect(cache(next, 241, 1120, 84, -2, 12, { name: 'second day' })).toBe(
      polylinePoints(next, 241, 1120, 84, -2, 12),
    );
  });
});
