import type { EngineEnv } from '../engine/engine-env';

export const FIXED_NOW = Date.UTC(2026, 0, 2, 3, 4, 5, 678);

/** A clock that stands still and a random source that repeats `values` in turn. */
export function fixedEnv(values: readonly number[] = [0.5], now = FIXED_NOW): EngineEnv {
  let next = 0;
  return {
    now: () => now,
    random: () => {
      const value = values[next % values.length];
      next++;
      return value;
    },
  };
}
