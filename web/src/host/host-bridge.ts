// The only module that talks to the native host's command bridge. The host injects a frozen
// `window.__KOBREL_HOST__` into its own pages before any page script runs; outside the host (a plain
// browser, tests) every call fails softly with a rejected promise that callers turn into defaults.

interface HostEntry {
  invoke(command: string, args: Record<string, unknown>): Promise<unknown>;
}

declare global {
  interface Window {
    __KOBREL_HOST__?: HostEntry;
  }
}

function hostEntry(): HostEntry | undefined {
  if (typeof window === 'undefined') return undefined;
  const entry = window.__KOBREL_HOST__;
  return entry && typeof entry.invoke === 'function' ? entry : undefined;
}

/** Whether the page runs inside the desktop host. */
export function insideHost(): boolean {
  return hostEntry() !== undefined;
}

/**
 * Sends one page command, e.g. "plugin:app|version", and resolves with the host's answer. A refusal
 * or failure of the host rejects with an Error whose message is the host's text.
 */
export async function invokeHost<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  const entry = hostEntry();
  if (!entry) throw new Error('not running inside the desktop host');
  try {
    return (await entry.invoke(command, args)) as T;
  } catch (error) {
    throw error instanceof Error ? error : new Error(String(error));
  }
}
