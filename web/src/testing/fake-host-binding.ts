// A stand-in for the host's injected command entry with its credential commands, for page code
// that runs "inside the host" in tests. The entry keeps one remembered password, can be told to
// fail every call the way a missing or locked keyring does, and can hold a read back until the test
// lets it answer.

export type CredentialFailure = 'none' | 'all' | 'read' | 'write';

export interface FakeHostBinding {
  /** The stored entry, as the system's credential store would hold it. */
  entry: string | null;
  failure: CredentialFailure;
  /** Every command with its arguments, in order. */
  readonly calls: { command: string; args: Record<string, unknown> }[];
  /** Holds the next reads back until `releaseReads` is called. */
  holdReads(): void;
  releaseReads(): void;
  uninstall(): void;
}

const unavailable =
  'the credential store is not available: Cannot autolaunch D-Bus without X11 $DISPLAY';

export function installFakeHostBinding(
  initial: { entry?: string | null; failure?: CredentialFailure } = {},
): FakeHostBinding {
  let held: (() => void)[] | null = null;
  const binding: FakeHostBinding = {
    entry: initial.entry ?? null,
    failure: initial.failure ?? 'none',
    calls: [],
    holdReads() {
      held = [];
    },
    releaseReads() {
      const waiting = held ?? [];
      held = null;
      for (const release of waiting) release();
    },
    uninstall() {
      delete window.__KOBREL_HOST__;
    },
  };

  const fails = (kind: 'read' | 'write') => binding.failure === 'all' || binding.failure === kind;

  async function invoke(command: string, args: Record<string, unknown>): Promise<unknown> {
    binding.calls.push({ command, args });
    switch (command) {
      case 'remembered_password_read':
        if (held) await new Promise<void>((resolve) => held?.push(resolve));
        if (fails('read')) throw new Error(unavailable);
        return binding.entry;
      case 'remembered_password_store':
        if (fails('write')) throw new Error(unavailable);
        if (typeof args.password !== 'string') throw new Error('password must be a text');
        binding.entry = args.password;
        return null;
      case 'remembered_password_delete':
        if (fails('write')) throw new Error(unavailable);
        binding.entry = null;
        return null;
      case 'plugin:app|version':
        return '0.1.0';
      default:
        throw new Error(`Command ${command} not found`);
    }
  }

  window.__KOBREL_HOST__ = { invoke };
  return binding;
}
