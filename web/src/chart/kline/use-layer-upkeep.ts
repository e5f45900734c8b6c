import { useEffect, useRef, useState } from 'react';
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
  const [upkeep] = useState(() => createLayerUpkeep(() => actionsRef.current));
  useEffect(() => upkeep.dispose, [upkeep]);
  return upkeep;
}

function createLayerUpkeep(actions: () => LayerUpkeepActions): {
  afterPaint: () => void;
  dispose: () => void;
} {
  let warmLeft = warmUpFrames;
  let warming = false;
  let cancelPending: (() => void) | null = null;
  /** When the kept layer may be drawn again: each frame drawn whole puts it off. */
  let refreshDue = 0;
  let refreshPending = false;

  const dispose = () => {
    cancelPending?.();
    cancelPending = null;
    refreshPending = false;
  };

  const warmAgain = () => {
    warmLeft -= 1;
    warming = warmLeft > 0;
    actions().redrawWhole();
  };

  // Replay steps in quick succession each put the refresh off; rather than a timer set and
  // cleared every frame, one timer waits until the last of them is far enough behind.
  const scheduleRefresh = (delayMs: number) => {
    refreshPending = true;
    cancelPending = runWhenIdle(() => {
      cancelPending = null;
      const wait = refreshDue - performance.now();
      if (wait > 0) {
        scheduleRefresh(wait);
        return;
      }
      refreshPending = false;
      if (actions().keptIsStale()) actions().refreshKept();
    }, delayMs);
  };

  const afterPaint = () => {
    if (warming) {
      warmAgain();
    } else if (warmLeft > 0) {
      dispose();
      cancelPending = runWhenIdle(() => {
        cancelPending = null;
        warmAgain();
      }, 0);
    } else if (actions().keptIsStale()) {
      refreshDue = performance.now() + keptRefreshDelayMs;
      if (!refreshPending) scheduleRefresh(keptRefreshDelayMs);
    }
  };

  return { afterPaint, dispose };
}
