// @vitest-environment jsdom
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHostBinding } from '../testing/fake-host-binding';
import type { CredentialFailure, FakeHostBinding } from '../testing/fake-host-binding';
import { MemoryStorage } from '../testing/memory-storage';
import {
  credentialStoreAnswers,
  hostCredentialStore,
  openRememberedPassword,
  readRememberedFields,
  rememberCredentials,
  rememberPhone,
} from './remembered-sign-in';

const STORED = 'stored-Passw0rd';
const LEGACY = 'legacy-Passw0rd';
const TYPED = 'typed-Passw0rd';

let host: FakeHostBinding | undefined;
let logged: ReturnType<typeof vi.spyOn>[];

beforeEach(() => {
  logged = (['log', 'info', 'warn', 'error', 'debug'] as const).map((level) =>
    vi.spyOn(console, level).mockImplementation(() => undefined),
  );
});

afterEach(() => {
  host?.uninstall();
  host = undefined;
});

/** Every value local storage holds, to show no password reached it. */
function storedValues(storage: MemoryStorage): string[] {
  return Array.from(
    { length: storage.length },
    (_, index) => storage.getItem(storage.key(index) ?? '') ?? '',
  );
}

function expectNothingLogged() {
  for (const spy of logged) expect(spy).not.toHaveBeenCalled();
}

async function settled() {
  for (let round = 0; round < 5; round++) await Promise.resolve();
}

const flags = [['1'], ['0'], [null]] as const;
const failures: CredentialFailure[] = ['none', 'read', 'write', 'all'];
const matrix = flags.flatMap(([flag]) =>
  [STORED, null].flatMap((entry) =>
    [LEGACY, null].flatMap((legacy) =>
      failures.map((failure) => ({ flag, entry, legacy, failure })),
    ),
  ),
);

describe('opening the screen', () => {
  it.each(matrix)(
    'flag $flag, store entry $entry, legacy key $legacy, store failure $failure',
    async ({ flag, entry, legacy, failure }) => {
      const storage = new MemoryStorage();
      if (flag !== null) storage.setItem('kobrel-remember-password', flag);
      if (legacy !== null) storage.setItem('kobrel-saved-password', legacy);
      host = installFakeHostBinding({ entry, failure });

      const opened = await openRememberedPassword(storage, hostCredentialStore);
      await settled();

      const readable = failure === 'none' || failure === 'write';
      let expectedFill: string | null = null;
      let expectedEntry = entry;
      if (flag === '1') {
        if (!readable) expectedFill = legacy;
        else if (entry !== null) expectedFill = entry;
        else if (legacy !== null) {
          expectedFill = legacy;
          if (failure !== 'write') expectedEntry = legacy;
        }
      }
      expect(opened.password).toBe(expectedFill);
      // Asked to remember, and the store neither holds the password nor could it take the old one.
      expect(opened.notRemembered).toBe(
        flag === '1' && (!readable || (entry === null && legacy === null)),
      );
      expect(host.entry).toBe(expectedEntry);
      expect(storage.getItem('kobrel-saved-password')).toBeNull();
      expect(storedValues(storage)).not.toContain(LEGACY);
      expect(storedValues(storage)).not.toContain(STORED);
      // Without the flag the store is not even asked.
      if (flag !== '1') expect(host.calls).toEqual([]);
      expectNothingLogged();
    },
  );

  it('removes the legacy key before the credential store has answered', async () => {
    const storage = new MemoryStorage();
    storage.setItem('kobrel-remember-password', '1');
    storage.setItem('kobrel-saved-password', LEGACY);
    host = installFakeHostBinding();
    host.holdReads();
    const opening = openRememberedPassword(storage, hostCredentialStore);
    expect(storage.getItem('kobrel-saved-password')).toBeNull();
    host.releaseReads();
    await expect(opening).resolves.toEqual({ password: LEGACY, notRemembered: false });
  });

  it('outside the host fills only from the legacy key, and still removes it', async () => {
    const storage = new MemoryStorage();
    storage.setItem('kobrel-remember-password', '1');
    // Nor does it say the password was not remembered: a plain browser has no store to blame.
    await expect(openRememberedPassword(storage, hostCredentialStore)).resolves.toEqual({
      password: null,
      notRemembered: false,
    });
    storage.setItem('kobrel-saved-password', LEGACY);
    await expect(openRememberedPassword(storage, hostCredentialStore)).resolves.toEqual({
      password: LEGACY,
      notRemembered: false,
    });
    expect(storage.getItem('kobrel-saved-password')).toBeNull();
  });

  it('reads the remembered fields, counting only "1" as the flag', () => {
    const storage = new MemoryStorage();
    expect(readRememberedFields(storage)).toEqual({ email: '', phone: '', remember: false });
    storage.setItem('kobrel-last-email', 'a@b.c');
    storage.setItem('kobrel-last-phone', '13800138000');
    storage.setItem('kobrel-remember-password', 'true');
    expect(readRememberedFields(storage)).toEqual({
      email: 'a@b.c',
      phone: '13800138000',
      remember: false,
    });
    storage.setItem('kobrel-remember-password', '1');
    expect(readRememberedFields(storage).remember).toBe(true);
    expect(readRememberedFields(undefined)).toEqual({ email: '', phone: '', remember: false });
  });
});

describe('rememberCredentials', () => {
  const cases = [true, false].flatMap((remember) =>
    failures.flatMap((failure) =>
      [LEGACY, null].flatMap((legacy) =>
        [false, true].map((fullStorage) => ({ remember, failure, legacy, fullStorage })),
      ),
    ),
  );

  it.each(cases)(
    'remember $remember, store failure $failure, legacy key $legacy, full storage $fullStorage',
    async ({ remember, failure, legacy, fullStorage }) => {
      // A full storage has room for exactly what an earlier version left in it.
      const legacySize = legacy === null ? 0 : 'kobrel-saved-password'.length + legacy.length;
      const storage = new MemoryStorage(fullStorage ? legacySize : Number.POSITIVE_INFINITY);
      if (legacy !== null) storage.setItem('kobrel-saved-password', legacy);
      host = installFakeHostBinding({ entry: STORED, failure });

      const done = rememberCredentials('a@b.c', TYPED, remember, storage, hostCredentialStore);
      await expect(done).resolves.toBeUndefined();

      const writable = failure === 'none' || failure === 'read';
      expect(host.entry).toBe(writable ? (remember ? TYPED : null) : STORED);
      expect(host.calls.map((call) => call.command)).toEqual([
        remember ? 'remembered_password_store' : 'remembered_password_delete',
      ]);
      expect(storage.getItem('kobrel-saved-password')).toBeNull();
      expect(storage.getItem('kobrel-last-email')).toBe(fullStorage ? null : 'a@b.c');
      expect(storage.getItem('kobrel-remember-password')).toBe(
        fullStorage ? null : remember ? '1' : '0',
      );
      expect(storedValues(storage)).not.toContain(TYPED);
      expectNothingLogged();
    },
  );

  it('writes the local fields before the credential store answers', async () => {
    const storage = new MemoryStorage();
    host = installFakeHostBinding();
    const pendingStore = { release: () => undefined as void };
    const store = {
      ...hostCredentialStore,
      store: () => new Promise<void>((resolve) => (pendingStore.release = resolve)),
    };
    const done = rememberCredentials('a@b.c', TYPED, true, storage, store);
    expect(storage.getItem('kobrel-last-email')).toBe('a@b.c');
    expect(storage.getItem('kobrel-remember-password')).toBe('1');
    pendingStore.release();
    await done;
  });

  it('survives a store call that throws before it returns a promise', async () => {
    const storage = new MemoryStorage();
    const store = {
      ...hostCredentialStore,
      store: () => {
        throw new Error('no keyring');
      },
    };
    await expect(
      rememberCredentials('a@b.c', TYPED, true, storage, store),
    ).resolves.toBeUndefined();
    expect(storage.getItem('kobrel-remember-password')).toBe('1');
  });

  it('outside the host stores nothing anywhere', async () => {
    const storage = new MemoryStorage();
    await rememberCredentials('a@b.c', TYPED, true, storage);
    expect(storedValues(storage)).toEqual(['a@b.c', '1']);
  });
});

describe('ticking the box', () => {
  it.each<[string, CredentialFailure | null, boolean]>([
    ['a store that answers', 'none', true],
    ['a store that cannot be reached', 'all', false],
    ['no store outside the host', null, true],
  ])('asks %s and tells whether it answers', async (_name, failure, answers) => {
    if (failure !== null) host = installFakeHostBinding({ failure });
    await expect(credentialStoreAnswers(hostCredentialStore)).resolves.toBe(answers);
  });
});

describe('rememberPhone', () => {
  it('keeps the digits and touches nothing else', () => {
    const storage = new MemoryStorage();
    rememberPhone('13800138000', storage);
    expect(storedValues(storage)).toEqual(['13800138000']);
    expect(() => rememberPhone('13800138000', new MemoryStorage(0))).not.toThrow();
  });
});
