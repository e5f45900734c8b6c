// The sign-in fields this machine remembers: the last e-mail, the last phone and the remember flag
// in local storage, the password in the system's credential store. A clear-text password that
// earlier versions kept in local storage is moved into the credential store and never written
// again. Remembering is best effort: nothing here throws or rejects, and nothing is logged.

import {
  credentialStoreReachable,
  deleteRememberedPassword,
  readRememberedPassword,
  storeRememberedPassword,
} from '../host/credential-store';
import {
  lastEmailStorageKey,
  lastPhoneStorageKey,
  legacySavedPasswordStorageKey,
  rememberPasswordStorageKey,
} from '../app-constants';

export interface CredentialStore {
  /** Whether there is a store to ask at all (a plain browser has none). */
  present(): boolean;
  read(): Promise<string | null>;
  store(password: string): Promise<void>;
  delete(): Promise<void>;
}

export const hostCredentialStore: CredentialStore = {
  present: credentialStoreReachable,
  read: readRememberedPassword,
  store: storeRememberedPassword,
  delete: deleteRememberedPassword,
};

export interface OpenedPassword {
  /** The password to fill in, or null. */
  password: string | null;
  /**
   * The trainee asked to remember the password and the system's store does not hold it: it cannot
   * be reached, or it could not keep the password (a locked or missing keyring).
   */
  notRemembered: boolean;
}

/** Where the small fields live; absent when local storage cannot be used at all. */
export type FieldStorage = Pick<Storage, 'getItem' | 'setItem' | 'removeItem'> | undefined;

export function browserStorage(): FieldStorage {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

export interface RememberedFields {
  email: string;
  phone: string;
  remember: boolean;
}

export function readRememberedFields(storage: FieldStorage): RememberedFields {
  return {
    email: readKey(storage, lastEmailStorageKey) ?? '',
    phone: readKey(storage, lastPhoneStorageKey) ?? '',
    remember: readKey(storage, rememberPasswordStorageKey) === '1',
  };
}

/**
 * When the screen opens: the password to fill in, and whether a password the trainee asked to
 * remember is missing from the store. The legacy clear-text key is removed before anything waits
 * on the credential store, so it never outlives the screen's opening even when the keyring prompts
 * or hangs; its value is filled in, and moved into the store, when the flag is set and the store
 * holds nothing of its own.
 */
export async function openRememberedPassword(
  storage: FieldStorage,
  store: CredentialStore,
): Promise<OpenedPassword> {
  const flagSet = readKey(storage, rememberPasswordStorageKey) === '1';
  const legacy = readKey(storage, legacySavedPasswordStorageKey);
  if (legacy !== null) removeKey(storage, legacySavedPasswordStorageKey);
  if (!flagSet) return { password: null, notRemembered: false };

  const legacyPassword = legacy === null || legacy === '' ? null : legacy;
  let entry: string | null;
  try {
    entry = await store.read();
  } catch {
    // The store cannot be asked (no keyring, locked): the old value still spares the trainee
    // typing, and the next successful sign-in stores it properly.
    return { password: legacyPassword, notRemembered: store.present() };
  }
  if (entry !== null) return { password: entry, notRemembered: false };
  if (legacyPassword !== null) {
    void settle(() => store.store(legacyPassword));
    return { password: legacyPassword, notRemembered: false };
  }
  // The flag says the last sign-in asked to remember; the store could not keep it then.
  return { password: null, notRemembered: store.present() };
}

/**
 * When the trainee ticks the box: whether the store can be reached, so a missing keyring is told
 * before the sign-in rather than never. A store that answers may still be locked; the next
 * opening of the screen tells that.
 */
export async function credentialStoreAnswers(store: CredentialStore): Promise<boolean> {
  if (!store.present()) return true;
  try {
    await store.read();
    return true;
  } catch {
    return false;
  }
}

/**
 * After a successful password sign-in, sign-up or reset. The local fields are written at once; the
 * credential store is asked without waiting, so a keyring prompt never holds up the sign-in. The
 * answer settles when the store has answered and never rejects.
 */
export function rememberCredentials(
  email: string,
  password: string,
  remember: boolean,
  storage: FieldStorage = browserStorage(),
  store: CredentialStore = hostCredentialStore,
): Promise<void> {
  writeKey(storage, lastEmailStorageKey, email);
  writeKey(storage, rememberPasswordStorageKey, remember ? '1' : '0');
  const stored = settle(() => (remember ? store.store(password) : store.delete()));
  removeKey(storage, legacySavedPasswordStorageKey);
  return stored;
}

/** After a successful SMS sign-in; the e-mail fields and the password stay as they are. */
export function rememberPhone(phone: string, storage: FieldStorage = browserStorage()): void {
  writeKey(storage, lastPhoneStorageKey, phone);
}

/** Runs one store call and swallows its failure, synchronous or not. */
async function settle(call: () => Promise<void>): Promise<void> {
  try {
    await call();
  } catch {
    // Best effort by design: the trainee is signed in whatever the credential store says.
  }
}

function readKey(storage: FieldStorage, key: string): string | null {
  try {
    return storage?.getItem(key) ?? null;
  } catch {
    return null;
  }
}

function writeKey(storage: FieldStorage, key: string, value: string): void {
  try {
    storage?.setItem(key, value);
  } catch {
    // A full or blocked local storage only costs the prefilled field next time.
  }
}

function removeKey(storage: FieldStorage, key: string): void {
  try {
    storage?.removeItem(key);
  } catch {
    // Nothing else can be done from the page.
  }
}
