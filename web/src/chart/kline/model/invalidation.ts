import type { InteractionState } from './chart-interaction';

/**
 * How much of the canvas a change makes stale, least first:
 * - "cursor": what moves with the pointer (crosshair, date box, a drawing being dragged, the
 *   zoom box): only the areas they leave and enter are repainted from the kept base layer;
 * - "markers": the training start, trade markers, position line and blind labels: the visible
 *   canvas is composed anew from the kept base layer;
 * - "base": what the kept base layer shows (bars, series, stored drawings, the view): it is
 *   drawn again first.
 * Changes within one frame merge to the largest level.
 */
export type InvalidationLevel = 'cursor' | 'markers' | 'base';

const rank: Record<InvalidationLevel, number> = { cursor: 0, markers: 1, base: 2 };

export function mergeInvalidation(
  a: InvalidationLevel | null,
  b: InvalidationLevel | null,
): InvalidationLevel | null {
  if (a === null) return b;
  if (b === null) return a;
  return rank[a] >= rank[b] ? a : b;
}

/** What a change of the view state makes stale; null when nothing drawn changed. */
export function invalidationOfState(
  previous: InteractionState,
  next: InteractionState,
): InvalidationLevel | null {
  if (
    previous.view !== next.view ||
    previous.selectedId !== next.selectedId ||
    previous.maximised !== next.maximised ||
    previous.volumeRatio !== next.volumeRatio ||
    previous.weights !== next.weights
  ) {
    return 'base';
  }
  if (
    previous.crosshair !== next.crosshair ||
    previous.working !== next.working ||
    previous.zoomBox !== next.zoomBox
  ) {
    return 'cursor';
  }
  return null;
}
