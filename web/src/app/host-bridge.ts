// The only module that talks to the native host's command bridge. Outside the host (a plain
// browser, tests) every call fails softly with a rejected promise that callers turn into defaults.

/** Sends one page command, e.g. "plugin:app|version", and resolves with the host's answer. */
export async function invokeHost<T = unknown>(
  command: string,
  args: Record<string, unknown> = {},
): Promise<T> {
  void command;
  void args;
  throw new Error('not running inside the desktop host');
}
