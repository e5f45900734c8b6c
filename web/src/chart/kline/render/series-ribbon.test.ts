import { describe, expect, it } from 'vitest';
import { hairlineOffsets, SeriesRibbon } from './series-ribbon';

/** The line moved `offset` to its left, point by point, as `traceOffset` adds it. */
function offsetLine(points: [number, number][], offset: number) {
  const ribbon = new SeriesRibbon();
  for (const [x, y] of points) ribbon.push(x, y);
  const ok = ribbon.build(10);
  const traced: number[][] = [];
  const ctx = {
    moveTo: (x: number, y: number) => traced.push([x, y]),
    lineTo: (x: number, y: number) => traced.push([x, y]),
  } as unknown as CanvasRenderingContext2D;
  if (ok) ribbon.traceOffset(ctx, offset);
  return {
    ok,
    traced: traced.map(([x, y]) => [
      Number((x as number).toFixed(6)),
      Number((y as number).toFixed(6)),
    ]),
  };
}

describe('series ribbon', () => {
  it.each([
    [
      'a straight line: moved square to it',
      [
        [0, 10],
        [10, 10],
        [20, 10],
      ],
      [
        [0, 11],
        [10, 11],
        [20, 11],
      ],
    ],
    [
      'a right angle: the outer corner at the miter',
      [
        [0, 0],
        [10, 0],
        [10, 10],
      ],
      [
        [0, 1],
        [9, 1],
        [9, 10],
      ],
    ],
    [
      'a repeated point adds no segment',
      [
        [0, 10],
        [10, 10],
        [10, 10],
        [20, 10],
      ],
      [
        [0, 11],
        [10, 11],
        [20, 11],
      ],
    ],
  ] as [string, [number, number][], number[][]][])('%s', (_name, points, left) => {
    const line = offsetLine(points, 1);
    expect(line.ok).toBe(true);
    expect(line.traced).toEqual(left);
    expect(offsetLine(points, 0).traced).toEqual(
      points.filter((p, i) => i === 0 || p.join() !== points[i - 1]?.join()),
    );
  });

  it.each([
    // The canvas bevels a join whose miter is over ten half widths long.
    [
      'a spike past the miter limit',
      [
        [0, 0],
        [5, 100],
        [10, 0],
      ],
    ],
    [
      'a point that is not a number',
      [
        [0, 0],
        [10, Number.NaN],
        [20, 0],
      ],
    ],
  ] as [string, [number, number][]][])('declines %s', (_name, points) => {
    expect(offsetLine(points, 1).ok).toBe(false);
  });

  it('reuses its storage across lines longer than it first held', () => {
    const ribbon = new SeriesRibbon();
    for (let i = 0; i < 600; i += 1) ribbon.push(i, i % 2);
    expect(ribbon.build(10)).toBe(true);
    ribbon.clear();
    ribbon.push(0, 0);
    ribbon.push(10, 0);
    expect(ribbon.build(10)).toBe(true);
    expect([ribbon.count, ribbon.miterY[0], ribbon.miterY[1]]).toEqual([2, 1, 1]);
  });

  it.each([
    [1, []],
    [0.5, []],
    [1.3, [-0.15, 0.15]],
    [2, [-0.5, 0, 0.5]],
    [2.6, [-0.8, -0.4, 0, 0.4, 0.8]],
  ])(
    'covers a line %s device pixels wide with hairlines at most half a pixel apart',
    (width, offsets) => {
      expect(hairlineOffsets(width).map((v) => Number(v.toFixed(6)))).toEqual(offsets);
    },
  );
});
