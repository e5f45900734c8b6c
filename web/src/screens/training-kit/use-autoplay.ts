// Autoplay: one step per interval while it runs. The timer is armed anew whenever the session on
// screen changes (a revealed bar, an order, by hand or by the timer), the interval changes or the
// step callback changes, so whatever the trainee just did is followed by one whole interval and a
// new speed takes effect at once. It always calls the latest callback.

import { useEffect, useRef } from 'react';

export interface AutoplayInput {
  running: boolean;
  intervalMs: number;
  /** The session on screen: every new session starts the interval over. */
  session: object;
  onStep: () => void;
}

export function useAutoplay({ running, intervalMs, session, onStep }: AutoplayInput): void {
  const latest = useRef(onStep);
  latest.current = onStep;

  useEffect(() => {
    if (!running) return undefined;
    const timer = setInterval(() => latest.current(), intervalMs);
    return () => clearInterval(timer);
  }, [running, intervalMs, session, onStep]);
}
