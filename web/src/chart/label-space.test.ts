import { describe, expect, it } from 'vitest';
import {
  nearestFreePlace,
  placeScaleLabels,
  spreadInOrder,
  textBox,
  type Box,
  type PlaceOptions,
} from './label-space';

const box = (left: number, top: number, right: number, bottom: number): Box => ({
  left,
  top,
  right,
  bottom,
});
const room = box(0, 0, 100, 100);

describe('nearest free place', () => {
  it.each<[string, Box, Box[], PlaceOptions, { dx: number; dy: number } | null]>([
    [
      'a free box stays',
      box(10, 10, 30, 20),
      [box(40, 10, 60, 20)],
      { axes: ['x', 'y'] },
      { dx: 0, dy: 0 },
    ],
    [
      'across the top edge: shifted just inside',
      box(10, -4, 30, 6),
      [],
      { axes: [] },
      { dx: 0, dy: 4 },
    ],
    ['across the left and bottom edges', box(-8, 95, 12, 105), [], { axes: [] }, { dx: 8, dy: -5 }],
    [
      'wider than the room: its left end at the room’s',
      box(-10, 10, 120, 20),
      [],
      { axes: [] },
      { dx: 10, dy: 0 },
    ],
    [
      'over an obstacle: moved the short way, down 3',
      box(10, 10, 30, 20),
      [box(0, 0, 100, 13)],
      { axes: ['y'] },
      { dx: 0, dy: 3 },
    ],
    [
      'the gap is kept',
      box(10, 10, 30, 20),
      [box(0, 0, 100, 13)],
      { axes: ['y'], gap: 2 },
      { dx: 0, dy: 5 },
    ],
    [
      'the axis with the shorter move wins',
      box(10, 10, 30, 20),
      [box(25, 0, 40, 40)],
      { axes: ['y', 'x'] },
      { dx: -5, dy: 0 },
    ],
    [
      'flush against the first of two obstacles would cover the second',
      box(10, 10, 30, 20),
      [box(0, 5, 100, 25), box(0, 25, 100, 35)],
      { axes: ['y'] },
      { dx: 0, dy: 25 },
    ],
    [
      'no room inside the bounds on the free side',
      box(10, 2, 30, 12),
      [box(0, 5, 100, 100)],
      { axes: ['y'] },
      null,
    ],
    [
      'beyond its reach',
      box(10, 10, 30, 20),
      [box(0, 0, 100, 30)],
      { axes: ['y'], reach: { y: 10 } },
      null,
    ],
    [
      'shifted inside first, then clear of what lies there',
      box(-5, 10, 15, 20),
      [box(0, 0, 4, 100)],
      { axes: ['x'] },
      { dx: 9, dy: 0 },
    ],
    [
      'an obstacle level with it on the other axis only does not block',
      box(10, 10, 30, 20),
      [box(50, 0, 60, 100)],
      { axes: ['x'] },
      { dx: 0, dy: 0 },
    ],
  ])('%s', (_name, place, obstacles, options, expected) => {
    expect(nearestFreePlace(place, room, obstacles, options)).toEqual(expected);
  });
});

describe('spread in order', () => {
  it.each<[string, { start: number; end: number }[], number[] | null]>([
    [
      'apart already: nothing moves',
      [
        { start: 10, end: 20 },
        { start: 30, end: 40 },
      ],
      [0, 0],
    ],
    [
      'the later of two overlapping moves on',
      [
        { start: 10, end: 20 },
        { start: 15, end: 25 },
      ],
      [0, 6],
    ],
    [
      'the first pushed inside pushes the next',
      [
        { start: -4, end: 6 },
        { start: 5, end: 15 },
      ],
      [4, 6],
    ],
    [
      'pushed back from the end of the room',
      [
        { start: 80, end: 90 },
        { start: 88, end: 104 },
      ],
      [-7, -4],
    ],
    [
      'too many for the room',
      [
        { start: 0, end: 60 },
        { start: 10, end: 70 },
      ],
      null,
    ],
  ])('%s', (_name, spans, expected) => {
    expect(spreadInOrder(spans, 0, 100, 1)).toEqual(expected);
  });
});

describe('scale labels', () => {
  // Every text 8 high above its baseline and 2 below.
  const measure = (text: string) => ({ width: text.length * 6, ascent: 8, descent: 2 });

  const full = { top: 30, bottom: 126 };
  it.each<
    [
      string,
      { text: string; baseline: number; rank: number }[],
      { top: number; bottom: number },
      (number | null)[],
    ]
  >([
    [
      'apart: where they belong',
      [
        { text: '0.086', baseline: 38, rank: 1 },
        { text: '0.000', baseline: 80, rank: 0 },
      ],
      full,
      [38, 80],
    ],
    [
      'the top one under the caption moves below it and pushes the next down',
      [
        { text: '0.001', baseline: 34, rank: 1 },
        { text: '0.000', baseline: 44, rank: 0 },
        { text: '-0.012', baseline: 122, rank: 2 },
      ],
      full,
      [38, 49, 122],
    ],
    [
      'a repeated value over its twin is left out, the one ranked first stays',
      [
        { text: '0.000', baseline: 54, rank: 1 },
        { text: '0.000', baseline: 60, rank: 0 },
      ],
      full,
      [null, 60],
    ],
    [
      'a repeated value with a place of its own stays',
      [
        { text: '0.000', baseline: 40, rank: 1 },
        { text: '0.000', baseline: 60, rank: 0 },
      ],
      full,
      [40, 60],
    ],
    [
      'the ones ranked last are left out when the column is too short for all',
      [
        { text: 'a', baseline: 40, rank: 0 },
        { text: 'b', baseline: 50, rank: 1 },
        { text: 'c', baseline: 60, rank: 2 },
      ],
      { top: 30, bottom: 45 },
      [40, null, null],
    ],
  ])('%s', (_name, labels, column, expected) => {
    expect(placeScaleLabels(labels, measure, column, 1)).toEqual(expected);
  });
});

describe('text box', () => {
  it.each([
    ['left', { left: 10, right: 40 }],
    ['center', { left: -5, right: 25 }],
    ['right', { left: -20, right: 10 }],
  ] as const)('anchored at its %s', (align, ends) => {
    expect(textBox(10, 50, { width: 30, ascent: 8, descent: 2 }, align)).toEqual({
      ...ends,
      top: 42,
      bottom: 52,
    });
  });
});
