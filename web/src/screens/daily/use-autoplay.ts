// Autoplay: one step per interval while it is on. The timer is armed anew after every revealed
// bar, a new speed or a new step callback, so each bar is followed by one whole interval; it
// always calls the latest callback, and never steps a completed session.

import { useEffect, useRef } from 'react';

export interface AutoplayInput {
  playing: boolean;
  intervalMs: number;
  completed: boolean;
  /** Changes with every revealed bar. */
  currentIndex: number;
  onNext: () => void;
}

export function useAutoplay({ playing, intervalMs, completed, currentIndex, onNext }: AutoplayInput): void {
  const latest = useRef({ onNext, completed });
  latest.current = { onNext, completed };

  useEffect(() => {
    if (!playing || completed) return undefined;
    const timer = setInterval(() => {
      // A tick that was already queued when the session completed steps nothing.
      if (!latest.current.completed) latest.current.onNext();
    }, intervalMs);
    return () => clearInterval(timer);
  }, [playing, intervalMs, completed, currentIndex, onNext]);
}
