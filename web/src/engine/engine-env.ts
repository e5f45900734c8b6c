// The clock and the random source of the engines, passed in so tests can fix both.

export interface EngineEnv {
  /** Milliseconds since the epoch. */
  now(): number;
  /** Uniform in [0, 1). */
  random(): number;
}

export const systemEnv: EngineEnv = {
  now: () => Date.now(),
  random: () => Math.random(),
};

/** ISO 8601 UTC with milliseconds. */
export function timestamp(env: EngineEnv): string {
  return new Date(env.now()).toISOString();
}
