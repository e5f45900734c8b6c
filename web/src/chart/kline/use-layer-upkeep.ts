import { useCallback, useEffect, useRef } from 'react';
import { runWhenIdle } from './idle-slices';

/**
 * Frames drawn whole, one right after the other, once the chart has first appeared and the page
 * is idle; see `useLayerUpkeep`. Steps in quick succession keep three frames' buffers in use.
 */
export const warmUpFrames = 3;
/**
 * How long after a replay step the kept base layer waits to be drawn again: longer than the
 * quickest autoplay leaves between steps is not needed, as the drawing then falls between them.
 */
export const keptRefreshDelayMs = 150;

export interface LayerUpkeepActions {
  /** Whether the kept base layer is behind the frames painted. */
  keptIsStale: () => boolean;
  /** Draws the kept base layer for what is shown now. */
  refreshKept: () => void;
  /** Asks for the next frame to be drawn whole. */
  redrawWhole: () => void;
}

/**
 * The work that keeps replay steps and pointer moves quick, done in idle time rather than in the
 * frames the trainee waits for:
 * - after the chart first appears, a few frames in a row drawn whole, so the browser has the
 *   buffers it hands frames to the compositor in, and the drawing code is compiled, before the
 *   first step (making a buffer for a canvas of a large window can take tens of milliseconds);
 * - after a frame drawn whole, the kept base layer drawn again, so the next pointer move
 *   repaints only around the pointer.
 * `afterPaint` is called after every frame painted.
 */
export function useLayerUpkeep(actions: LayerUpkeepActions): { afterPaint: () => void } {
  const actionsRef = useRef(actions);
  actionsRef.current = actions;
  const warmLeftRef = useRef(warmUpFrames);
  const warmingRef = useRef(false);
  const cancelRef = useRef<(() => void) | null>(null);

  const cancel = () => {
    cancelRef.current?.();
    cancelRef.current = null;
  };

  const afterPaint = useCallback(() => {
    cancel();
    const { keptIsStale } = actionsRef.current;
    const warmAgain = () => {
      warmLeftRef.current -= 1;
      warmingRef.current = warmLeftRef.current > 0;
      actionsRef.current.redrawWhole();
    };
    if (warmingRef.current) {
      warmAgain();
    } else if (warmLeftRef.current > 0) {
      cancelRef.current = runWhenIdle(() => {
        cancelRef.current = null;
        warmAgain();
      }, 0);
    } else if (keptIsStale()) {
      cancelRef.current = runWhenIdle(() => {
        cancelRef.current = null;
        if (actionsRef.current.keptIsStale()) actionsRef.current.refreshKept();
      }, keptRefreshDelayMs);
    }
  }, []);

  useEffect(() => cancel, []);

  return { afterPaint };
}
