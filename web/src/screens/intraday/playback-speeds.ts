// Autoplay reveals one minute per interval at a multiple of real time (one minute is 60,000 ms).

export const playbackSpeeds = [5, 10, 20, 30, 40, 50] as const;
export type PlaybackSpeed = (typeof playbackSpeeds)[number];

export const realTimeNote = '5x每12秒 · 10x每6秒 · 20x每3秒 · 30x每2秒 · 40x每1.5秒 · 50x每1.2秒';

export function autoplayIntervalMs(speed: number): number {
  return Math.max(500, 60_000 / speed);
}
