// Where the document is kept: in the browser database when it opens, else (as in earlier versions)
// whole in local storage. The choice is made once, at the first load.

import type { AppState } from '../document/app-state';
import type { ListName } from './document-records';
import {
  createIndexedStateStore,
  type NoticeChannel,
  type RecordsListener,
  type RecordsStore,
} from './indexed-state-store';
import { createLocalStateStore } from './local-state-store';
import type { StoredSession } from '../document/session-heads';
import { deleteStateDatabase, openStateDatabase } from './state-database';
import {
  loadWarning,
  StateNotSavedError,
  stateNotSavedMessage,
  type DocumentSource,
  type LoadedState,
  type StateStore,
} from './state-store';

/** The refusal when only local storage is left and it is full. */
export const localOnlyNotSavedMessage = `${stateNotSavedMessage}（本机数据库不可用，记录只能保存在本地存储中）`;
const clearedMessage = '本地记录已清理，不再保存';

export interface StateStoreEnvironment {
  indexedDB: () => IDBFactory | undefined;
  localStorage: () => Storage | undefined;
  warn?: (message: string, cause: unknown) => void;
  openTimeoutMs?: number;
  /** The notice to the other windows of this browser; none where there is no broadcast. */
  channel?: () => NoticeChannel | undefined;
  windowId?: string;
}

export interface AppStateStore extends StateStore {
  save(document: DocumentSource): Promise<void>;
  keepBeforeLeaving(document: AppState): void;
  /** The whole session behind a head; none when it cannot be read (or only local storage is left). */
  open(list: ListName, id: string): Promise<StoredSession | undefined>;
  /** Catches up with what other windows wrote. */
  refresh(): Promise<void>;
  subscribe(listener: RecordsListener): () => void;
  /** Removes the database and stops every later save (the error screen's reset reloads next). */
  clear(): Promise<void>;
}

export function createAppStateStore(environment: StateStoreEnvironment): AppStateStore {
  const warn = environment.warn ?? ((message, cause) => console.warn(message, cause));
  const localOptions = { storage: environment.localStorage, warn };
  let backend: Promise<StateStore> | undefined;
  /** The backend once chosen, for the synchronous work of a page that is going away. */
  let chosen: StateStore | undefined;
  let records: RecordsStore | undefined;
  let cleared = false;
  const listeners = new Set<RecordsListener>();

  const choose = async (): Promise<StateStore> => {
    try {
      const open = () => openStateDatabase(environment.indexedDB(), environment.openTimeoutMs);
      records = createIndexedStateStore(await open(), createLocalStateStore(localOptions), {
        warn,
        storage: environment.localStorage,
        reopen: open,
        channel: environment.channel?.(),
        ...(environment.windowId === undefined ? {} : { windowId: environment.windowId }),
      });
      records.subscribe((rebase) => {
        for (const listener of listeners) listener(rebase);
      });
      chosen = records;
      return chosen;
    } catch (cause) {
      warn('本机数据库不可用，记录保存在本地存储中', cause);
      chosen = createLocalStateStore(localOptions, localOnlyNotSavedMessage);
      return chosen;
    }
  };
  const current = () => (backend ??= choose());

  return {
    async load(): Promise<LoadedState> {
      const store = await current();
      try {
        return await store.load();
      } catch (cause) {
        // The database opened but could not be read: keep working from local storage rather than
        // leave the trainee on the loading screen; a later start joins both copies again.
        warn(loadWarning, cause);
        const fallback = createLocalStateStore(localOptions, localOnlyNotSavedMessage);
        records?.close();
        records = undefined;
        chosen = fallback;
        backend = Promise.resolve(fallback);
        return fallback.load();
      }
    },
    async save(document: DocumentSource): Promise<void> {
      if (cleared) throw new StateNotSavedError(clearedMessage);
      const store = await current();
      if (cleared) throw new StateNotSavedError(clearedMessage);
      return store.save(document);
    },
    keepBeforeLeaving(document: AppState): void {
      if (!cleared) chosen?.keepBeforeLeaving?.(document);
    },
    async open(list: ListName, id: string): Promise<StoredSession | undefined> {
      await current();
      return cleared ? undefined : records?.open(list, id);
    },
    async refresh(): Promise<void> {
      await current();
      if (!cleared) await records?.refresh();
    },
    subscribe(listener: RecordsListener): () => void {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    async clear(): Promise<void> {
      cleared = true;
      records?.close();
      await deleteStateDatabase(environment.indexedDB());
    },
  };
}

/** The channel on which the windows of this browser tell each other that records changed. */
const recordsChannelName = 'kobrel-records';

let defaultStore: AppStateStore | undefined;
function store(): AppStateStore {
  defaultStore ??= createAppStateStore({
    indexedDB: () => globalThis.indexedDB ?? undefined,
    localStorage: () => globalThis.localStorage ?? undefined,
    channel: () =>
      typeof BroadcastChannel === 'function' ? new BroadcastChannel(recordsChannelName) : undefined,
  });
  return defaultStore;
}

/** The stored document, sanitised; a machine with nothing stored gets the empty document. Never fails. */
export async function loadState(): Promise<AppState> {
  return (await store().load()).state;
}

/**
 * Writes what changed since the last save; rejects (with the text to show) when it could not. Given
 * a function, it takes the latest document from it when the write starts.
 */
export function saveState(document: DocumentSource): Promise<void> {
  return store().save(document);
}

/** The whole session behind a head, read from its record. */
export function openStoredSession(list: ListName, id: string): Promise<StoredSession | undefined> {
  return store().open(list, id);
}

/** Catches up with the records other windows wrote. */
export function refreshState(): Promise<void> {
  return store().refresh();
}

/** Hears every batch of other windows' writes, to lay into the latest document. */
export function subscribeToState(listener: RecordsListener): () => void {
  return store().subscribe(listener);
}

/** As the page goes away: keeps synchronously what the queued save would write. */
export function keepStateBeforeLeaving(document: AppState): void {
  store().keepBeforeLeaving(document);
}

/** Deletes the database and stops saving; local storage is the caller's to clear. */
export function clearStoredState(): Promise<void> {
  return store().clear();
}
