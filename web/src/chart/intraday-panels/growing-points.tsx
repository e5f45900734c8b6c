import { useLayoutEffect, useRef, type SVGProps } from 'react';

// A polyline or polygon whose points text mostly grows at its end, as the revealed minutes do.
// Setting the `points` attribute makes the browser parse every point again; where it keeps the
// points as a list, the points that stayed are left in it and only the new ones are added.

/** Points from the end of the previous text that a step may change: a line's last, an area's last two and its closing point. */
const changedAtEnd = 3;

/**
 * How many of the `count` points of `previous` start `next` too, trying the whole text first and
 * then without its last points, and where the rest of `next` begins; null when fewer are shared.
 */
export function sharedPoints(
  previous: string,
  next: string,
  count: number,
): { kept: number; restFrom: number } | null {
  let end = previous.length;
  for (let dropped = 0; dropped <= changedAtEnd && dropped < count; dropped += 1) {
    // A point is shared only when it ends at the same place in both texts. The two slices are
    // compared whole: `startsWith` with a slice measured some twenty times slower on a day's points.
    if (
      end <= next.length &&
      (end === next.length || next.charCodeAt(end) === 32) &&
      next.slice(0, end) === previous.slice(0, end)
    ) {
      return { kept: count - dropped, restFrom: Math.min(next.length, end + 1) };
    }
    end = previous.lastIndexOf(' ', end - 1);
    if (end < 0) return null;
  }
  return null;
}

type PointsElement = SVGPolylineElement | SVGPolygonElement;

function writePoints(element: PointsElement, previous: string | null, next: string): void {
  const list = (element as Partial<PointsElement>).points;
  const svg = element.ownerSVGElement;
  if (
    previous === null ||
    list === undefined ||
    svg === null ||
    typeof list.appendItem !== 'function'
  ) {
    element.setAttribute('points', next);
    return;
  }
  const shared = sharedPoints(previous, next, list.numberOfItems);
  // A changed scale moves every point: then one parse of the text is the cheaper.
  if (shared === null) {
    element.setAttribute('points', next);
    return;
  }
  const { kept, restFrom } = shared;
  const rest = next.slice(restFrom);
  const added = rest === '' ? [] : rest.split(' ');
  while (list.numberOfItems > kept) list.removeItem(list.numberOfItems - 1);
  for (const text of added) {
    const comma = text.indexOf(',');
    const point = svg.createSVGPoint();
    point.x = Number(text.slice(0, comma));
    point.y = Number(text.slice(comma + 1));
    list.appendItem(point);
  }
}

function usePoints<E extends PointsElement>(points: string) {
  const ref = useRef<E>(null);
  const written = useRef<string | null>(null);
  useLayoutEffect(() => {
    const element = ref.current;
    if (element === null || written.current === points) return;
    writePoints(element, written.current, points);
    written.current = points;
  }, [points]);
  return ref;
}

type PointsProps<E extends SVGElement> = Omit<SVGProps<E>, 'points' | 'ref'> & { points: string };

export function GrowingPolyline({ points, ...rest }: PointsProps<SVGPolylineElement>) {
  const ref = usePoints<SVGPolylineElement>(points);
  return <polyline ref={ref} {...rest} />;
}

export function GrowingPolygon({ points, ...rest }: PointsProps<SVGPolygonElement>) {
  const ref = usePoints<SVGPolygonElement>(points);
  return <polygon ref={ref} {...rest} />;
}
