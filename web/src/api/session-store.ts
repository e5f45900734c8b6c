// The bearer token and the signed-in account, kept in local storage between runs. Storage that
// cannot be used (blocked, or absent outside a browser) behaves as an empty store.

import { tokenStorageKey, userStorageKey } from '../app-constants';
import type { Account } from './service-types';

function storage(): Storage | undefined {
  try {
    return globalThis.localStorage ?? undefined;
  } catch {
    return undefined;
  }
}

export function getToken(): string | null {
  try {
    return storage()?.getItem(tokenStorageKey) ?? null;
  } catch {
    return null;
  }
}

/** Throws when the session cannot be kept: a sign-in without a stored token would not last one call. */
export function saveSession(token: string, account: Account): void {
  const store = storage();
  if (!store) throw new Error('local storage is not available');
  store.setItem(tokenStorageKey, token);
  store.setItem(userStorageKey, JSON.stringify(account));
}

/** Rewrites only the cached account; the stored token stays. */
export function saveCachedUser(account: Account): void {
  storage()?.setItem(userStorageKey, JSON.stringify(account));
}

/** Clears the session only while `token` is still the stored one, so a late answer never ends a newer session. */
export function clearSessionOf(token: string | null): void {
  if (token !== null && getToken() === token) clearSession();
}

export function clearSession(): void {
  const store = storage();
  if (!store) return;
  store.removeItem(tokenStorageKey);
  store.removeItem(userStorageKey);
}

export function loadCachedUser(): Account | null {
  try {
    const text = storage()?.getItem(userStorageKey);
    if (text == null) return null;
    const value: unknown = JSON.parse(text);
    return typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as Account)
      : null;
  } catch {
    return null;
  }
}
