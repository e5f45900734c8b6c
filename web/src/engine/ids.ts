import { systemEnv, type EngineEnv } from './engine-env';

/** Session and trade ids: creation time in base 36, "-", up to 7 random base-36 characters. */
export function newId(env: EngineEnv = systemEnv): string {
  const time = Math.floor(env.now()).toString(36);
  const random = env.random().toString(36).slice(2, 9);
  return `${time}-${random}`;
}
