// What the training starters need from the app root, passed in so they can run (and be tested)
// without it: the instrument list and its status, the service's bar requests, the bar cache, and
// the clock and random source that the engines take too.

import type { EngineEnv } from '../../engine/engine-env';
import type { Bar, Instrument } from '../../market/market-types';

export type BarFetcher = (
  code: string,
  period: 'day' | 'minute1',
  start: string,
  end: string,
) => Promise<Bar[]>;

export interface StarterContext {
  instruments: readonly Instrument[];
  /** The status line of the instrument list; empty while it has not arrived. */
  dataStatus: string;
  fetchBars: BarFetcher;
  /** The daily series fetched during this run, by code. */
  cachedBars: (code: string) => readonly Bar[] | undefined;
  /** Keeps a fetched daily series for this run (the latest fetch of a code wins). */
  rememberBars: (code: string, bars: Bar[]) => void;
  /** The daily series the trainee imported for a code: the screens show it in place of any fetched one. */
  importedBars: (code: string) => readonly Bar[] | undefined;
  env: EngineEnv;
}

/** A start or resume either hands back its session or the one message its alert shows. */
export type StartOutcome<S> = { ok: true; session: S } | { ok: false; message: string };

export function failure(message: string): { ok: false; message: string } {
  return { ok: false, message };
}

/** The message of a caught failure, or the handler's own text when it carries none. */
export function messageOf(error: unknown, fallback: string): string {
  return error instanceof Error && error.message.trim() !== '' ? error.message : fallback;
}
