// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { GrowingPolyline, sharedPoints } from './growing-points';

describe('shared points', () => {
  it.each([
    ['a point added', '1,2 3,4', '1,2 3,4 5,6', 2, { kept: 2, restFrom: 8 }],
    [
      'the last point changed and one added',
      '1,2 3,4',
      '1,2 3,45 5,6',
      2,
      { kept: 1, restFrom: 4 },
    ],
    ['a last point that only grew digits', '1,2 3,4', '1,2 3,41', 2, { kept: 1, restFrom: 4 }],
    [
      'an area: its last two points and the closing one changed',
      '0,9 1,2 3,4 3,9',
      '0,9 1,2 3,4 5,6 5,9',
      4,
      { kept: 3, restFrom: 12 },
    ],
    ['points dropped from the end', '1,2 3,4 5,6', '1,2 3,4', 3, { kept: 2, restFrom: 7 }],
    ['nothing shared', '1,2 3,4', '7,2 3,4', 2, null],
    ['most points moved', '1,2 3,4 5,6 7,8 9,10', '1,2 3,5 5,7 7,9 9,11', 5, null],
  ])('%s', (_name, previous, next, count, expected) => {
    expect(sharedPoints(previous, next, count)).toEqual(expected);
  });
});

describe('growing polyline', () => {
  afterEach(() => {
    vi.restoreAllMocks();
    delete (SVGElement.prototype as { points?: unknown }).points;
    delete (SVGElement.prototype as { ownerSVGElement?: unknown }).ownerSVGElement;
  });

  /** A points list as browsers keep one, over jsdom's elements that have none. */
  function withPointLists() {
    const lists = new WeakMap<Element, { x: number; y: number }[]>();
    const listOf = (element: Element) => {
      if (!lists.has(element)) lists.set(element, []);
      return lists.get(element) as { x: number; y: number }[];
    };
    Object.defineProperty(SVGElement.prototype, 'points', {
      configurable: true,
      get(this: Element) {
        const items = listOf(this);
        return {
          get numberOfItems() {
            return items.length;
          },
          appendItem: (point: { x: number; y: number }) => items.push({ x: point.x, y: point.y }),
          removeItem: (index: number) => items.splice(index, 1),
        };
      },
    });
    Object.defineProperty(SVGElement.prototype, 'ownerSVGElement', {
      configurable: true,
      get: () => ({ createSVGPoint: () => ({ x: 0, y: 0 }) }),
    });
    return listOf;
  }

  it('adds the new points to the list the browser keeps instead of setting the text again', () => {
    const listOf = withPointLists();
    const setAttribute = vi.spyOn(Element.prototype, 'setAttribute');
    const { container, rerender } = render(
      <svg>
        <GrowingPolyline className="line" points="1,2 3,4 5,6 7,8" />
      </svg>,
    );
    const line = container.querySelector('.line') as Element;
    // The first text is set whole, which fills the list in a browser.
    expect(setAttribute.mock.calls.filter(([name]) => name === 'points')).toEqual([
      ['points', '1,2 3,4 5,6 7,8'],
    ]);
    listOf(line).push({ x: 1, y: 2 }, { x: 3, y: 4 }, { x: 5, y: 6 }, { x: 7, y: 8 });
    rerender(
      <svg>
        <GrowingPolyline className="line" points="1,2 3,4 5,6 7,9 10,11" />
      </svg>,
    );
    expect(setAttribute.mock.calls.filter(([name]) => name === 'points')).toHaveLength(1);
    // The last point was still filling: it is replaced, and the new one added.
    expect(listOf(line)).toEqual([
      { x: 1, y: 2 },
      { x: 3, y: 4 },
      { x: 5, y: 6 },
      { x: 7, y: 9 },
      { x: 10, y: 11 },
    ]);
  });
});
