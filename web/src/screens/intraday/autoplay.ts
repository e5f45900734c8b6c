// Autoplay reveals one minute per interval at a multiple of real time (one minute is 60,000 ms).

import { useEffect, useRef } from 'react';

export const playbackSpeeds = [5, 10, 20, 30, 40, 50] as const;
export type PlaybackSpeed = (typeof playbackSpeeds)[number];

export const realTimeNote = '5x每12秒 · 10x每6秒 · 20x每3秒 · 30x每2秒 · 40x每1.5秒 · 50x每1.2秒';

export function autoplayIntervalMs(speed: number): number {
  return Math.max(500, 60_000 / speed);
}

/**
 * While `running`, calls the latest `step` every `intervalMs`. `revealed` names the minute on
 * screen: whenever it changes (by autoplay or by hand) the timer starts over, so every minute
 * stays for one whole interval, and a new speed takes effect at once.
 */
export function useAutoplay(running: boolean, intervalMs: number, revealed: number, step: () => void): void {
  const latest = useRef(step);
  latest.current = step;
  useEffect(() => {
    if (!running) return undefined;
    const timer = setInterval(() => latest.current(), intervalMs);
    return () => clearInterval(timer);
  }, [running, intervalMs, revealed, step]);
}
