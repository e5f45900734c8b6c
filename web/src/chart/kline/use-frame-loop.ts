import { useCallback, useEffect, useRef } from 'react';
import { mergeInvalidation, type InvalidationLevel } from './model/invalidation';

export interface FrameLoop {
  /** Marks the canvas stale up to `level`; the next animation frame paints every change since once. */
  invalidate: (level: InvalidationLevel) => void;
  /** Paints at once, with whatever was pending, instead of waiting for the next frame. */
  paintNow: (level: InvalidationLevel) => void;
  /** Whether a frame has been painted yet. */
  hasPainted: () => boolean;
}

/** One animation frame at a time, painting the largest invalidation level asked for since the last. */
export function useFrameLoop(paint: (level: InvalidationLevel) => void): FrameLoop {
  const paintRef = useRef(paint);
  paintRef.current = paint;
  const handleRef = useRef<number | null>(null);
  const pendingRef = useRef<InvalidationLevel | null>(null);
  const paintedRef = useRef(false);

  const run = useCallback((level: InvalidationLevel) => {
    pendingRef.current = null;
    paintedRef.current = true;
    paintRef.current(level);
  }, []);

  const onFrame = useCallback(() => {
    handleRef.current = null;
    const level = pendingRef.current;
    if (level !== null) run(level);
  }, [run]);

  const invalidate = useCallback(
    (level: InvalidationLevel) => {
      pendingRef.current = mergeInvalidation(pendingRef.current, level);
      if (handleRef.current === null) handleRef.current = requestAnimationFrame(onFrame);
    },
    [onFrame],
  );

  const paintNow = useCallback(
    (level: InvalidationLevel) => {
      if (handleRef.current !== null) cancelAnimationFrame(handleRef.current);
      handleRef.current = null;
      run(mergeInvalidation(pendingRef.current, level) ?? level);
    },
    [run],
  );

  const hasPainted = useCallback(() => paintedRef.current, []);

  useEffect(
    () => () => {
      if (handleRef.current !== null) cancelAnimationFrame(handleRef.current);
      handleRef.current = null;
    },
    [],
  );

  return { invalidate, paintNow, hasPainted };
}
