import { useMemo, useRef } from 'react';
import type { Bar } from '../../market/market-types';
import type { IncrementalSeries } from '../../market/indicators';
import { createPolylineCache } from './panel-geometry';

/**
 * An indicator over the revealed minutes, extended by the minutes added since the last render
 * instead of computed over the day again; made anew when its settings (`key`) change. The
 * answered series is the same object from render to render, updated in place.
 */
export function useIncrementalSeries<Result>(
  make: () => IncrementalSeries<Result>,
  key: string,
  bars: readonly Bar[],
): Result {
  const made = useRef<{ key: string; series: IncrementalSeries<Result> } | null>(null);
  if (made.current === null || made.current.key !== key) made.current = { key, series: make() };
  const { series } = made.current;
  return useMemo(() => series.update(bars), [series, bars]);
}

/**
 * One `createPolylineCache` for the life of the component, or, given the `key` of the settings
 * its line is computed with, a fresh one whenever they change: the cache keeps the text of the
 * points already written, and a line of other settings passes through other points all day long.
 */
export function usePolylineCache(key = ''): ReturnType<typeof createPolylineCache> {
  const made = useRef<{ key: string; cache: ReturnType<typeof createPolylineCache> } | null>(null);
  if (made.current === null || made.current.key !== key)
    made.current = { key, cache: createPolylineCache() };
  return made.current.cache;
}
