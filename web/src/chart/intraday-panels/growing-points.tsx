import { useLayoutEffect, useRef, type SVGProps } from 'react';

// A polyline or polygon whose points text mostly grows at its end, as the revealed minutes do.
// Setting the `points` attribute makes the browser parse every point again; where it keeps the
// points as a list, the points that stayed are left in it and only the new ones are added.

/** How many whole points `previous` and `next` share at their start, and where the rest of `next` begins. */
export function sharedPoints(previous: string, next: string): { kept: number; restFrom: number } {
  let common = 0;
  const limit = Math.min(previous.length, next.length);
  while (common < limit && previous.charCodeAt(common) === next.charCodeAt(common)) common += 1;
  // A point is shared only when it ends in both texts at the same place.
  const endsBoth = (at: number) => (at === previous.length || previous[at] === ' ') && (at === next.length || next[at] === ' ');
  let end = common;
  if (!endsBoth(end)) {
    end = previous.lastIndexOf(' ', common - 1);
    if (end < 0) return { kept: 0, restFrom: 0 };
  }
  let kept = end > 0 ? 1 : 0;
  for (let i = 0; i < end; i += 1) if (previous.charCodeAt(i) === 32) kept += 1;
  return { kept, restFrom: end === 0 ? 0 : Math.min(next.length, end + 1) };
}

type PointsElement = SVGPolylineElement | SVGPolygonElement;

function writePoints(element: PointsElement, previous: string | null, next: string): void {
  const list = (element as Partial<PointsElement>).points;
  const svg = element.ownerSVGElement;
  if (previous === null || list === undefined || svg === null || typeof list.appendItem !== 'function') {
    element.setAttribute('points', next);
    return;
  }
  const { kept, restFrom } = sharedPoints(previous, next);
  const rest = next.slice(restFrom);
  const added = rest === '' ? [] : rest.split(' ');
  // Most points new (a changed scale moves them all): one parse of the text is the cheaper.
  if (kept === 0 || kept > list.numberOfItems || added.length > kept) {
    element.setAttribute('points', next);
    return;
  }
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
