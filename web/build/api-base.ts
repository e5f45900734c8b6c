// Resolves the training service's base address at build time. Passwords and the bearer token travel
// on it, so plain http is accepted only when it cannot leave the machine.
export const DEFAULT_API_BASE = 'http://127.0.0.1:8650';

const LOOPBACK_HOSTS = new Set(['127.0.0.1', 'localhost', '[::1]', '::1']);

export function resolveApiBase(raw: string | undefined): string {
  const value = (raw ?? '').trim() || DEFAULT_API_BASE;
  let url: URL;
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
