// The one place that decides the training service's base address: the front end's build, the
// unit tests and the host's CMake configure step (through resolve-api-base.mjs) all ask it.
// Passwords and the bearer token travel on this address, so plain http is accepted only when it
// cannot leave the machine.

/** The stand-in service that `scripts/run` starts. */
export const DEFAULT_API_BASE = 'http://127.0.0.1:8650';

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]', '::1']);

/**
 * The address to build with: the default when none is set, one trailing "/" removed; throws when
 * the address is not http(s) or is plain http off loopback.
 * @param {string | undefined} raw
 * @returns {string}
 */
export function resolveApiBase(raw) {
  const value = (raw ?? '').trim() || DEFAULT_API_BASE;
  let url;
  try {
    url = new URL(value);
  } catch {
    throw new Error(`KOBREL_API_BASE is not a valid address: ${value}`);
  }
  if (url.protocol === 'http:') {
    const host = url.hostname;
    if (!LOOPBACK_HOSTS.has(host) && !/^127\.\d+\.\d+\.\d+$/.test(host)) {
      throw new Error(`KOBREL_API_BASE must use https unless it is a loopback address: ${value}`);
    }
  } else if (url.protocol !== 'https:') {
    throw new Error(`KOBREL_API_BASE must be an http(s) address: ${value}`);
  }
  return value.endsWith('/') ? value.slice(0, -1) : value;
}
