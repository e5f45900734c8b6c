// The document in the browser database: a save writes only the records that changed, in one
// transaction, so a step costs one session record however many sessions are kept, and the store
// holds far more than local storage. At the first start the document of the earlier layout is
// moved over from local storage; its copy there is removed only after the move has committed.

import type { AppState } from './app-state';
import { sanitizeAppState } from './sanitize-app-state';
import {
  assembleDocument,
  planIsEmpty,
  planSave,
  recordsAfterLoad,
  type SavePlan,
  type SavedRecords,
  type StoredMeta,
} from './document-records';
import { mergeDocuments } from './merge-documents';
import type { LoadedState, LocalStateStore, StateStore } from './local-state-store';
import { StateNotSavedError, stateNotSavedMessage } from './local-state-store';
import { stateBackupStorageKey, stateStorageKey } from '../settings';

const loadWarning = '读取本地状态失败';
/** Where an unreadable document record is kept, beside the unreadable local-storage document's key. */
const metaBackupStorageKey = `${stateBackupStorageKey}-document`;
import {
  intradayStore,
  metaKey,
  metaStore,
  requestResult,
  sessionStore,
  transactionDone,
} from './state-database';
import { isRecord } from './value-readers';

interface StoredRecords {
  /** Absent on a first start. */
  meta: StoredMeta | undefined;
  /** The document record's raw value when it could not be read. */
  unreadableMeta?: unknown;
  sessions: Map<string, unknown>;
  intradaySessions: Map<string, unknown>;
  /** Keys of session records that could not be read; they stay in the database untouched. */
  unreadable: Set<string>;
}

/** Stands for a record whose text is not JSON. */
const unreadableRecord: unknown = Object.freeze({ unreadable: true });

async function readAll(db: IDBDatabase): Promise<StoredRecords> {
  const transaction = db.transaction([metaStore, sessionStore, intradayStore], 'readonly');
  const done = transactionDone(transaction);
  const read = (name: string) => {
    const store = transaction.objectStore(name);
    return Promise.all([requestResult(store.getAllKeys()), requestResult(store.getAll())]);
  };
  const [meta, sessions, intraday] = await Promise.all([
    requestResult(transaction.objectStore(metaStore).get(metaKey)),
    read(sessionStore),
    read(intradayStore),
  ]);
  await done;
  const unreadable = new Set<string>();
  const toMap = ([keys, values]: [IDBValidKey[], unknown[]]) => {
    const records = new Map<string, unknown>();
    keys.forEach((key, index) => {
      const value = fromRecord(values[index]);
      if (value === unreadableRecord) unreadable.add(String(key));
      else records.set(String(key), value);
    });
    return records;
  };
  const parsedMeta = meta === undefined ? undefined : fromRecord(meta);
  const readableMeta = parsedMeta === undefined ? undefined : asMeta(parsedMeta);
  return {
    meta: readableMeta,
    ...(meta !== undefined && readableMeta === undefined ? { unreadableMeta: meta } : {}),
    sessions: toMap(sessions),
    intradaySessions: toMap(intraday),
    unreadable,
  };
}

/**
 * Records hold the JSON text of their value: it is the document's own format, and a browser reads
 * one long text back far faster than it rebuilds tens of thousands of small objects (bars, equity
 * points) from their structured clones.
 */
function toRecord(value: unknown): string {
  return JSON.stringify(value);
}

function fromRecord(record: unknown): unknown {
  if (typeof record !== 'string') return record;
  try {
    return JSON.parse(record);
  } catch {
    return unreadableRecord;
  }
}

function asMeta(value: unknown): StoredMeta | undefined {
  if (!isRecord(value) || !isRecord(value.rest)) return undefined;
  const keys = (list: unknown) => (Array.isArray(list) ? list.filter((key): key is string => typeof key === 'string') : []);
  return { rest: value.rest, sessionKeys: keys(value.sessionKeys), intradayKeys: keys(value.intradayKeys) };
}

function write(db: IDBDatabase, plan: SavePlan): Promise<void> {
  const transaction = db.transaction([metaStore, sessionStore, intradayStore], 'readwrite');
  const done = transactionDone(transaction);
  const sessions = transaction.objectStore(sessionStore);
  const intraday = transaction.objectStore(intradayStore);
  for (const [key, session] of plan.putSessions) sessions.put(toRecord(session), key);
  for (const key of plan.deleteSessions) sessions.delete(key);
  for (const [key, session] of plan.putIntraday) intraday.put(toRecord(session), key);
  for (const key of plan.deleteIntraday) intraday.delete(key);
  if (plan.meta !== undefined) transaction.objectStore(metaStore).put(toRecord(plan.meta), metaKey);
  return done;
}

export interface IndexedStateStoreOptions {
  warn?: (message: string, cause: unknown) => void;
  /** Where the changes not yet committed are kept as the page goes away. */
  storage?: () => Storage | undefined;
}

export function createIndexedStateStore(
  db: IDBDatabase,
  legacy: LocalStateStore,
  options: IndexedStateStoreOptions = {},
): StateStore {
  const warn = options.warn ?? ((message, cause) => console.warn(message, cause));
  /** What the database holds; none until it is known (a failed first write leaves it unknown). */
  let records: SavedRecords | undefined;
  /** Saves run one after another, each planned against what the one before it wrote. */
  let tail: Promise<unknown> = Promise.resolve();
  /**
   * Changes kept in local storage as the page went away (in the earlier layout's key, so the next
   * start joins them with the database); counted, so only a later commit removes them.
   */
  let keptVersion = 0;
  let keptPresent = false;

  const commit = async (plan: SavePlan): Promise<void> => {
    const keptAtStart = keptPresent ? keptVersion : undefined;
    if (!planIsEmpty(plan)) await write(db, plan);
    records = plan.after;
    if (keptAtStart !== undefined && keptAtStart === keptVersion) {
      try {
        options.storage?.()?.removeItem(stateStorageKey);
        keptPresent = false;
      } catch {
        // Left for the next start, which joins it with the database.
      }
    }
  };

  const keepBeforeLeaving = (document: AppState): void => {
    if (records === undefined) return;
    const plan = planSave(records, document);
    if (planIsEmpty(plan)) return;
    try {
      const store = options.storage?.();
      if (store === undefined) return;
      const existing = store.getItem(stateStorageKey);
      // A text this store did not write is never overwritten.
      if (!keptPresent && existing !== null && existing !== '') return;
      const changed = {
        ...plan.after.rest,
        sessions: plan.putSessions.map(([, session]) => session),
        intradaySessions: plan.putIntraday.map(([, session]) => session),
      };
      store.setItem(stateStorageKey, JSON.stringify(changed));
      keptVersion += 1;
      keptPresent = true;
    } catch {
      // Too large or no storage: the database write in flight is all there is.
    }
  };

  const moveFromLocalStorage = async (): Promise<LoadedState> => {
    const loaded = await legacy.load();
    try {
      await commit(planSave(undefined, loaded.state));
      legacy.discard();
    } catch (cause) {
      // The local copy stays where it is; the next save writes the whole document again.
      warn('本地记录迁移失败', cause);
    }
    return loaded;
  };

  /**
   * A document record that cannot be read costs its settings, never the sessions: they are taken
   * from their own records, and the unreadable text is kept aside in local storage where it fits.
   */
  const recoverMeta = (stored: StoredRecords): { meta: StoredMeta; keptAsideAs?: string } => {
    warn(loadWarning, stored.unreadableMeta);
    const meta: StoredMeta = { rest: {}, sessionKeys: [...stored.sessions.keys()], intradayKeys: [...stored.intradaySessions.keys()] };
    try {
      const store = options.storage?.();
      if (store === undefined) return { meta };
      const text = typeof stored.unreadableMeta === 'string' ? stored.unreadableMeta : String(stored.unreadableMeta);
      store.setItem(metaBackupStorageKey, text);
      return { meta, keptAsideAs: metaBackupStorageKey };
    } catch {
      return { meta };
    }
  };

  const load = async (): Promise<LoadedState> => {
    const stored = await readAll(db);
    if (stored.meta === undefined && stored.unreadableMeta === undefined) return moveFromLocalStorage();
    if (stored.unreadable.size > 0) warn(loadWarning, [...stored.unreadable]);
    const recovered = stored.meta === undefined ? recoverMeta(stored) : { meta: stored.meta };
    const state = sanitizeAppState(assembleDocument(recovered.meta, stored.sessions, stored.intradaySessions));
    // Unreadable session records are not the loaded document's to remove: they stay as they are.
    records = recordsAfterLoad(state, stored.sessions.keys(), stored.intradaySessions.keys(), recovered.meta);
    if (recovered.keptAsideAs !== undefined && !legacy.hasDocument()) return { state, keptAsideAs: recovered.keptAsideAs };
    if (!legacy.hasDocument()) return { state };
    // A document in local storage beside the database: a move that was cut short, or records
    // written there while the database could not be opened. Both are kept.
    const local = await legacy.load();
    const merged = mergeDocuments(state, local.state);
    try {
      await commit(planSave(records, merged));
      legacy.discard();
    } catch (cause) {
      warn('本地记录迁移失败', cause);
    }
    return { state: merged, ...(local.keptAsideAs ? { keptAsideAs: local.keptAsideAs } : {}) };
  };

  const save = async (document: AppState): Promise<void> => {
    try {
      await commit(planSave(records, document));
    } catch (cause) {
      throw new StateNotSavedError(stateNotSavedMessage, { cause });
    }
  };

  const queued = <T>(task: () => Promise<T>): Promise<T> => {
    const run = tail.then(task, task);
    tail = run.catch(() => undefined);
    return run;
  };

  return {
    load: () => queued(load),
    save: (document) => queued(() => save(document)),
    keepBeforeLeaving,
  };
}
