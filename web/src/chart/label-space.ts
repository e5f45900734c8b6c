// How the texts of a chart share its space: each stays inside the area it belongs to and clear of
// what it must not cover (legends, captions, markers, other texts), and moves only as far as it
// has to. Plain geometry in whatever units the caller draws in: CSS pixels on the K-line canvas,
// drawing units in the intraday panels.

export interface Box {
  left: number;
  top: number;
  right: number;
  bottom: number;
}

/** A text's extent around its anchor: the advance width and the ink above and below the baseline. */
export interface TextSize {
  width: number;
  ascent: number;
  descent: number;
}

/** Where the anchor lies along the text: its left end, its centre or its right end. */
export type TextAlign = 'left' | 'center' | 'right';

export interface Offset {
  dx: number;
  dy: number;
}

export type Axis = 'x' | 'y';

/** Rounding residues of the flush positions below must not count as an overlap. */
const tolerance = 1e-6;

export function textBox(x: number, baseline: number, size: TextSize, align: TextAlign): Box {
  const left = align === 'left' ? x : align === 'center' ? x - size.width / 2 : x - size.width;
  return {
    left,
    top: baseline - size.ascent,
    right: left + size.width,
    bottom: baseline + size.descent,
  };
}

export function boxesOverlap(a: Box, b: Box): boolean {
  return (
    a.left < b.right - tolerance &&
    b.left < a.right - tolerance &&
    a.top < b.bottom - tolerance &&
    b.top < a.bottom - tolerance
  );
}

export function moveBox(box: Box, offset: Offset): Box {
  return {
    left: box.left + offset.dx,
    top: box.top + offset.dy,
    right: box.right + offset.dx,
    bottom: box.bottom + offset.dy,
  };
}

export function inflateBox(box: Box, by: number): Box {
  return { left: box.left - by, top: box.top - by, right: box.right + by, bottom: box.bottom + by };
}

/** The least shift that brings [start, end] inside [min, max]; a span longer than the room keeps its start at min. */
function shiftInto(start: number, end: number, min: number, max: number): number {
  if (end - start > max - min || start < min) return min - start;
  if (end > max) return max - end;
  return 0;
}

/** The least offset that brings a box inside its bounds. */
export function shiftInside(box: Box, bounds: Box): Offset {
  return {
    dx: shiftInto(box.left, box.right, bounds.left, bounds.right),
    dy: shiftInto(box.top, box.bottom, bounds.top, bounds.bottom),
  };
}

function span(box: Box, axis: Axis): [number, number] {
  return axis === 'x' ? [box.left, box.right] : [box.top, box.bottom];
}

/**
 * The shortest move along one axis that clears every obstacle without leaving the bounds, or null.
 * Along one axis the nearest free place, when the box's own is taken, lies flush against the edge
 * of some obstacle, so those are the only places to try.
 */
function nearestAlong(
  axis: Axis,
  box: Box,
  bounds: Box,
  obstacles: readonly Box[],
  reach: number,
): number | null {
  const other: Axis = axis === 'x' ? 'y' : 'x';
  const [acrossLow, acrossHigh] = span(box, other);
  // The obstacles' spans along the axis, as pairs in one flat list, for those that share some of
  // the box's extent across it: a panel places a dozen texts against a few hundred obstacles every
  // minute, and a pair of numbers per obstacle leaves nothing for the collector.
  const blocking: number[] = [];
  for (const obstacle of obstacles) {
    const acrossStart = other === 'x' ? obstacle.left : obstacle.top;
    const acrossEnd = other === 'x' ? obstacle.right : obstacle.bottom;
    if (acrossStart < acrossHigh - tolerance && acrossLow < acrossEnd - tolerance) {
      if (axis === 'x') blocking.push(obstacle.left, obstacle.right);
      else blocking.push(obstacle.top, obstacle.bottom);
    }
  }
  const [low, high] = span(box, axis);
  const [min, max] = span(bounds, axis);
  const moves: number[] = [];
  for (let i = 0; i < blocking.length; i += 2)
    moves.push(blocking[i] - high, blocking[i + 1] - low);
  moves.sort((p, q) => Math.abs(p) - Math.abs(q));
  const clearOfAll = (move: number): boolean => {
    for (let i = 0; i < blocking.length; i += 2) {
      if (blocking[i] < high + move - tolerance && low + move < blocking[i + 1] - tolerance)
        return false;
    }
    return true;
  };
  for (const move of moves) {
    if (Math.abs(move) > reach) return null;
    if (low + move < min - tolerance || high + move > max + tolerance) continue;
    if (clearOfAll(move)) return move;
  }
  return null;
}

export interface PlaceOptions {
  /** The axes along which the box may move to get clear; each is tried on its own and the shorter move wins. */
  axes: readonly Axis[];
  /** Room kept between the box and every obstacle. */
  gap?: number;
  /** The farthest the box may move along an axis from its place inside the bounds. */
  reach?: Partial<Record<Axis, number>>;
}

/**
 * Where a box goes: shifted inside its bounds when it crosses an edge, then, when it covers an
 * obstacle, moved to the nearest free place along the allowed axes. Null when no place is free.
 */
export function nearestFreePlace(
  box: Box,
  bounds: Box,
  obstacles: readonly Box[],
  options: PlaceOptions,
): Offset | null {
  const inside = shiftInside(box, bounds);
  const start = moveBox(box, inside);
  const gap = options.gap ?? 0;
  const grown = gap > 0 ? obstacles.map((obstacle) => inflateBox(obstacle, gap)) : obstacles;
  if (!grown.some((obstacle) => boxesOverlap(start, obstacle))) return inside;
  let best: Offset | null = null;
  let bestDistance = Infinity;
  for (const axis of options.axes) {
    const move = nearestAlong(axis, start, bounds, grown, options.reach?.[axis] ?? Infinity);
    if (move === null || Math.abs(move) >= bestDistance) continue;
    bestDistance = Math.abs(move);
    best =
      axis === 'x'
        ? { dx: inside.dx + move, dy: inside.dy }
        : { dx: inside.dx, dy: inside.dy + move };
  }
  return best;
}

/**
 * Spreads spans along one axis, kept in the order given, so that each lies inside [min, max] and
 * `gap` clear of the next: a span moves only as far as its neighbour or the end of the room pushes
 * it. Answers each span's shift, or null when they cannot all fit.
 */
export function spreadInOrder(
  spans: readonly { start: number; end: number }[],
  min: number,
  max: number,
  gap: number,
): number[] | null {
  const placed = spans.map((s) => ({ start: s.start, size: s.end - s.start, at: s.start }));
  let floor = min;
  for (const item of placed) {
    item.at = Math.max(item.start, floor);
    floor = item.at + item.size + gap;
  }
  let ceiling = max;
  for (const item of [...placed].reverse()) {
    item.at = Math.min(item.at, ceiling - item.size);
    ceiling = item.at - gap;
  }
  const first = placed[0];
  if (first !== undefined && first.at < min - tolerance) return null;
  return placed.map((item) => item.at - item.start);
}

/** A scale's text: where its baseline belongs, and which one stays when not all of them fit. */
export interface ScaleLabel {
  text: string;
  baseline: number;
  /** Lower numbers are kept first. */
  rank: number;
}

/**
 * The baselines of a scale's texts, which share one column: each inside [top, bottom] and clear of
 * its neighbours, moved the least needed and never past one another. A text that would cover one
 * ranked before it with the same words has no place of its own and is left out, and so, when the
 * column is too short for all, are the texts ranked last. Answers one baseline per text, null for
 * a text left out.
 */
export function placeScaleLabels(
  labels: readonly ScaleLabel[],
  measure: (text: string) => TextSize,
  room: { top: number; bottom: number },
  gap: number,
): (number | null)[] {
  const spans = labels.map((label) => {
    const size = measure(label.text);
    return { start: label.baseline - size.ascent, end: label.baseline + size.descent };
  });
  const byRank = labels
    .map((label, index) => ({ label, index, span: spans[index] ?? { start: 0, end: 0 } }))
    .sort((a, b) => a.label.rank - b.label.rank);
  const kept: typeof byRank = [];
  for (const entry of byRank) {
    const repeats = kept.some(
      (other) =>
        other.label.text === entry.label.text &&
        other.span.start < entry.span.end + gap &&
        entry.span.start < other.span.end + gap,
    );
    if (!repeats) kept.push(entry);
  }
  while (kept.length > 0) {
    const column = [...kept].sort((a, b) => a.label.baseline - b.label.baseline);
    const shifts = spreadInOrder(
      column.map((entry) => entry.span),
      room.top,
      room.bottom,
      gap,
    );
    if (shifts !== null) {
      const placed: (number | null)[] = labels.map(() => null);
      column.forEach((entry, i) => {
        placed[entry.index] = entry.label.baseline + (shifts[i] ?? 0);
      });
      return placed;
    }
    // The last kept is the one ranked last.
    kept.pop();
  }
  return labels.map(() => null);
}
