// The document in local storage: where documents of earlier versions were kept, and where the
// whole document stays when the browser database cannot be used. The document in memory is the
// truth: every save replaces the stored text whole. A stored text that cannot be read is set aside
// before anything may overwrite it, so a damaged document never silently costs the trainee their
// records.

import { stateBackupStorageKey, stateStorageKey } from '../app-constants';
import type { AppState } from './app-state';
import { createEmptyAppState } from './app-state';
import { sanitizeAppState } from './sanitize-app-state';
import { isRecord } from './value-readers';

export interface LoadedState {
  state: AppState;
  /** The key under which an unreadable stored document was kept, when that happened. */
  keptAsideAs?: string;
}

export interface StateStoreOptions {
  /** Where the document lives; absent or throwing counts as storage that cannot be used. */
  storage: () => Storage | undefined;
  warn?: (message: string, cause: unknown) => void;
  now?: () => number;
}

/** The document to write, or how to get the latest one at the moment the write starts. */
export type DocumentSource = AppState | (() => AppState);

export function documentOf(source: DocumentSource): AppState {
  return typeof source === 'function' ? source() : source;
}

export interface StateStore {
  load(): Promise<LoadedState>;
  /** Rejects when the document could not be written; the previously stored text then stays as it was. */
  save(document: DocumentSource): Promise<void>;
  /**
   * Called as the page goes away: keeps, synchronously, whatever a save still in the queue would
   * have written, in case the page is gone before it commits.
   */
  keepBeforeLeaving?(document: AppState): void;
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

export class StateNotSavedError extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'StateNotSavedError';
  }
}

const LOAD_WARNING = '读取本地状态失败';
export const stateNotSavedMessage = '训练记录保存失败：本地存储空间不足';
export const unreadableNotKeptMessage = '无法备份损坏的本地记录，暂停保存以免覆盖';

export function createLocalStateStore(options: StateStoreOptions, refusal = stateNotSavedMessage): LocalStateStore {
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
      existing === null || existing === text ? stateBackupStorageKey : `${stateBackupStorageKey}-${now()}`;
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
        warn(LOAD_WARNING, cause);
        storedTextUnread = true;
        return { state: createEmptyAppState() };
      }
      if (text === null || text === '') return { state: createEmptyAppState() };

      try {
        const parsed: unknown = JSON.parse(text);
        if (!isRecord(parsed)) throw new Error('the stored state is not an object');
        return { state: sanitizeAppState(parsed) };
      } catch (cause) {
        warn(LOAD_WARNING, cause);
        try {
          return { state: createEmptyAppState(), keptAsideAs: keepAside(text) };
        } catch (keepCause) {
          warn(LOAD_WARNING, keepCause);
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
