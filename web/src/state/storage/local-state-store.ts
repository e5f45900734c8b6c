// The document in local storage: where documents of earlier versions were kept, and where the
// whole document stays when the browser database cannot be used. The document in memory is the
// truth: every save replaces the stored text whole. A stored text that cannot be read is set aside
// before anything may overwrite it, so a damaged document never silently costs the trainee their
// records.

import { stateBackupStorageKey, stateStorageKey } from '../../app-constants';
import { createEmptyAppState } from '../document/app-state';
import { sanitizeAppState } from '../document/sanitize-app-state';
import { isRecord } from '../document/value-readers';
import {
  documentOf,
  loadWarning,
  StateNotSavedError,
  stateNotSavedMessage,
  type StateStore,
} from './state-store';

export interface LocalStateStoreOptions {
  /** Where the document lives; absent or throwing counts as storage that cannot be used. */
  storage: () => Storage | undefined;
  warn?: (message: string, cause: unknown) => void;
  now?: () => number;
}

export interface LocalStateStore extends StateStore {
  /** Whether a document text is stored (a document of an earlier version, or one this store wrote). */
  hasDocument(): boolean;
  /**
   * Removes the stored text once it lives elsewhere; only after `load` read it (or kept it aside),
   * and only while it is still the text that was read, so neither a text that could not be read
   * nor one written since is ever thrown away.
   */
  discard(): void;
}

export const unreadableNotKeptMessage = '无法备份损坏的本地记录，暂停保存以免覆盖';

export function createLocalStateStore(
  options: LocalStateStoreOptions,
  refusal = stateNotSavedMessage,
): LocalStateStore {
  const warn = options.warn ?? ((message, cause) => console.warn(message, cause));
  const now = options.now ?? Date.now;
  /** An unreadable text that could not be set aside yet; no save may overwrite it before it is. */
  let unreadablePending: string | undefined;
  /**
   * Set when the stored text could not even be read at load: whatever is stored was not loaded, so it
   * must be set aside (or found absent) before a save may replace it.
   */
  let storedTextUnread = false;

  const storage = (): Storage => {
    const store = options.storage();
    if (!store) throw new Error('local storage is not available');
    return store;
  };

  const keepAside = (text: string): string => {
    const store = storage();
    const existing = store.getItem(stateBackupStorageKey);
    const key =
      existing === null || existing === text
        ? stateBackupStorageKey
        : `${stateBackupStorageKey}-${now()}`;
    store.setItem(key, text);
    return key;
  };

  let loaded = false;
  /** The text `load` read, so `discard` never removes one written after it. */
  let loadedText: string | null = null;

  return {
    hasDocument() {
      try {
        const text = storage().getItem(stateStorageKey);
        return text !== null && text !== '';
      } catch {
        return false;
      }
    },

    discard() {
      if (!loaded || storedTextUnread || unreadablePending !== undefined) return;
      try {
        const store = storage();
        const current = store.getItem(stateStorageKey);
        if (current !== null && current !== '' && current !== loadedText) return;
        store.removeItem(stateStorageKey);
      } catch {
        // The copy stays; the next start finds the database first and tries again.
      }
    },

    async load() {
      loaded = true;
      let text: string | null;
      try {
        text = storage().getItem(stateStorageKey);
        loadedText = text;
      } catch (cause) {
        warn(loadWarning, cause);
        storedTextUnread = true;
        return { state: createEmptyAppState() };
      }
      if (text === null || text === '') return { state: createEmptyAppState() };

      try {
        const parsed: unknown = JSON.parse(text);
        if (!isRecord(parsed)) throw new Error('the stored state is not an object');
        return { state: sanitizeAppState(parsed) };
      } catch (cause) {
        warn(loadWarning, cause);
        try {
          return { state: createEmptyAppState(), keptAsideAs: keepAside(text) };
        } catch (keepCause) {
          warn(loadWarning, keepCause);
          unreadablePending = text;
          return { state: createEmptyAppState() };
        }
      }
    },

    async save(source) {
      const text = JSON.stringify(documentOf(source));
      let store: Storage;
      try {
        store = storage();
      } catch (cause) {
        throw new StateNotSavedError(refusal, { cause });
      }
      if (storedTextUnread) {
        try {
          const stored = store.getItem(stateStorageKey);
          if (stored !== null && stored !== '') unreadablePending = stored;
          storedTextUnread = false;
        } catch (cause) {
          throw new StateNotSavedError(unreadableNotKeptMessage, { cause });
        }
      }
      if (unreadablePending !== undefined) {
        try {
          keepAside(unreadablePending);
          unreadablePending = undefined;
        } catch (cause) {
          throw new StateNotSavedError(unreadableNotKeptMessage, { cause });
        }
      }
      try {
        store.setItem(stateStorageKey, text);
      } catch (cause) {
        throw new StateNotSavedError(refusal, { cause });
      }
    },
  };
}
