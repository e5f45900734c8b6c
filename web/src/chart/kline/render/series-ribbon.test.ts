import { describe, expect, it } from 'vitest';
import { SeriesRibbon } from './series-ribbon';

function ribbonOf(points: [number, number][], lineWidth = 2) {
  const ribbon = new SeriesRibbon();
  for (const [x, y] of points) ribbon.push(x, y);
  const ok = ribbon.build(lineWidth, 10);
  const side = (xs: Float64Array, ys: Float64Array) =>
    Array.from({ length: ribbon.count }, (_, i) => [Number((xs[i] as number).toFixed(6)), Number((ys[i] as number).toFixed(6))]);
  return { ok, left: side(ribbon.leftX, ribbon.leftY), right: side(ribbon.rightX, ribbon.rightY) };
}

describe('series ribbon', () => {
  it.each([
    ['a straight line: butt ends square to it', [[0, 10], [10, 10], [20, 10]], [[0, 11], [10, 11], [20, 11]], [[0, 9], [10, 9], [20, 9]]],
    ['a right angle: the miter corner outside, the offset edges meeting inside', [[0, 0], [10, 0], [10, 10]], [[0, 1], [9, 1], [9, 10]], [[0, -1], [11, -1], [11, 10]]],
    ['a repeated point adds no segment', [[0, 10], [10, 10], [10, 10], [20, 10]], [[0, 11], [10, 11], [20, 11]], [[0, 9], [10, 9], [20, 9]]],
  ] as [string, [number, number][], number[][], number[][]][])('%s', (_name, points, left, right) => {
    const ribbon = ribbonOf(points);
    expect(ribbon.ok).toBe(true);
    expect(ribbon.left).toEqual(left);
    expect(ribbon.right).toEqual(right);
  });

  it.each([
    // The canvas bevels a join whose miter is over ten half widths long.
    ['a spike past the miter limit', [[0, 0], [5, 100], [10, 0]]],
    // The inner corner would lie beyond the short middle segment, where the stroke overlaps itself.
    ['inner corners overrunning a short segment', [[0, 0], [10, 0], [10.1, 1], [20, 1]]],
    ['a point that is not a number', [[0, 0], [10, Number.NaN], [20, 0]]],
  ] as [string, [number, number][]][])('declines %s', (_name, points) => {
    expect(ribbonOf(points).ok).toBe(false);
  });

  it('reuses its storage across lines longer than it first held', () => {
    const ribbon = new SeriesRibbon();
    for (let i = 0; i < 600; i += 1) ribbon.push(i, i % 2);
    expect(ribbon.build(1, 10)).toBe(true);
    ribbon.clear();
    ribbon.push(0, 0);
    ribbon.push(10, 0);
    expect(ribbon.build(2, 10)).toBe(true);
    expect([ribbon.count, ribbon.leftY[0], ribbon.rightY[1]]).toEqual([2, 1, -1]);
  });
});
