import { describe, expect, it } from 'vitest';
import type { Box } from '../label-space';
import { placeLevelTexts } from './panel-labels';

// Every text is 20 wide, 8 above its baseline and 2 below.
const measure = () => ({ width: 20, ascent: 8, descent: 2 });
const level = (baseline: number) => ({
  price: { text: 'p', x: 10, baseline },
  change: { text: 'c', x: 1130, baseline },
});

describe('price level texts', () => {
  it.each<[string, { baseline: number }[], Box[], ({ x: number; y: number } | null)[]]>([
    [
      // The line's box grown by the gap of 1.5 reaches from 43.5 to 47.5: the text moves down
      // 5.5 to clear it, rather than 31.5 to its right.
      'a text crossed by a line moves the least way clear of it and its gap',
      [{ baseline: 50 }],
      [{ left: 0, top: 45, right: 40, bottom: 46 }],
      [
        { x: 10, y: 55.5 },
        { x: 1130, y: 50 },
      ],
    ],
    [
      // The first price text ends at 52, and 1.5 below it the second may begin: 8 above its
      // baseline, so at 53.5 + 8 = 61.5.
      'a text keeps the gap from the texts placed before it',
      [{ baseline: 50 }, { baseline: 55 }],
      [],
      [
        { x: 10, y: 50 },
        { x: 1130, y: 50 },
        { x: 10, y: 61.5 },
        { x: 1130, y: 61.5 },
      ],
    ],
  ])('%s', (_name, baselines, obstacles, expected) => {
    const places = placeLevelTexts(
      baselines.map(({ baseline }) => level(baseline)),
      obstacles,
      measure,
      0,
      354,
    );
    expect(places.flatMap(({ price, change }) => [price, change])).toEqual(expected);
  });
});
