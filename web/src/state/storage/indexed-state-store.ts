// The document in the browser database. A save writes only the records that changed, in one
// transaction, so a step costs one session record however many sessions are kept (and an intraday
// step only the session's tail, session-tails.ts); the page start reads the document store alone
// (the document record, the clock and the head buckets, head-buckets.ts), never a session record,
// so it does not grow with the history kept; a session's whole record is read when it is opened.
//
// Two windows of one profile (two tabs, or two launches of the program) write the same records, so
// no write assumes it is alone. Every write advances the records' clock inside its own transaction
// (record-clock.ts) and, when another window wrote one of the records it is about to write since
// this window last looked, writes nothing: the window catches up (reads what changed), lays it
// into its latest document (document-sync.ts) and plans again. While a window has seen every write
// (it is alone, the usual case), its write goes out in one pass and is aborted if the clock it
// reads first is not the one expected. Windows also catch up on a notice from the others in the
// same browser (a broadcast after every write) and whenever the root asks (focus, and every few
// seconds), since two launches of the program share the database but no broadcast. A deletion is
// remembered in the document record, so no late copy brings the session back. A database deleted
// under the page is opened again, and what the page holds whole is written into it again.
//
// At the first start the document of an earlier layout is moved over from local storage (its copy
// there is removed only after the move has committed), and records written by a build that kept no
// heads are read whole once and given their heads.

import type { AppState } from '../document/app-state';
import {
  LIST_NAMES,
  assembleDocument,
  documentRecordName,
  emptyMeta,
  emptyRecords,
  mapOf,
  splitName,
  withEntry,
  planIsEmpty,
  planSave,
  plannedNames,
  recordName,
  recordsAfterLoad,
  restDiffers,
  type ListName,
  type SavePlan,
  type SavedRecords,
  type StoredMeta,
} from './document-records';
import { baseAfter, rebaseDocument, type ExternalRecords } from './document-sync';
import { mergeDocuments } from './merge-documents';
import type { LocalStateStore } from './local-state-store';
import {
  documentOf,
  loadWarning,
  StateNotSavedError,
  stateNotSavedMessage,
  type DocumentSource,
  type LoadedState,
  type StateStore,
} from './state-store';
import {
  advanceClock,
  changesSince,
  readClock,
  type RecordClock,
  type SeenClock,
} from './record-clock';
import {
  compactHead,
  decodeHead,
  decodeMeta,
  decodeSession,
  encodeMeta,
  fromRecord,
  sanitizeRest,
  toRecord,
} from './record-codec';
import { headOf, isHead, type StoredSession } from '../document/session-heads';
import { bucketKey, encodeBucket, type HeadBucket } from './head-buckets';
import { tailKey, tailOf, tailWillDo, TAIL_WRITES_BEFORE_WHOLE } from './session-tails';
import { clockKey, metaKey, metaStore, requestResult, transactionDone } from './state-database';
import {
  ALL_STORES,
  bucketsIn,
  headsOf,
  readBuckets,
  readDocumentStore,
  readRecord,
  readStart,
} from './record-reads';
import {
  applyUnsavedChanges,
  isEmptyChanges,
  readUnsavedChanges,
  unsavedChangesOf,
  unsavedKeyPrefix,
} from './unsaved-changes';
import { stateBackupStorageKey } from '../../app-constants';

/** Where an unreadable document record is kept, beside the unreadable local-storage document's key. */
const metaBackupStorageKey = `${stateBackupStorageKey}-document`;
export const databaseGoneMessage = '训练记录保存失败：本机数据库已被关闭，且无法重新打开';
export const busyMessage = '训练记录保存失败：另一个窗口正在同时写入，下次修改时再试';
/** A write that keeps meeting other windows' writes gives up after this many tries; the next change tries again. */
const WRITE_ATTEMPTS = 5;

export function writeFailedMessage(cause: unknown): string {
  const name = cause instanceof Error || cause instanceof DOMException ? cause.name : '';
  if (name === 'QuotaExceededError') return stateNotSavedMessage;
  return `训练记录保存失败：本机数据库写入出错（${name || '未知原因'}）`;
}

/** Another window's writes, laid into a document. */
export type Rebase = (document: AppState) => AppState;
export type RecordsListener = (rebase: Rebase) => void;

/** The broadcast between the windows of one browser. */
export interface NoticeChannel {
  postMessage(message: unknown): void;
  addEventListener(type: 'message', listener: () => void): void;
  close(): void;
}

export interface IndexedStateStoreOptions {
  warn?: (message: string, cause: unknown) => void;
  /** Local storage: the earlier layout, and where changes not yet committed are kept as the page goes away. */
  storage?: () => Storage | undefined;
  /** Opens the database again once it was closed under the page (deleted, or closed by the browser). */
  reopen?: () => Promise<IDBDatabase>;
  channel?: NoticeChannel;
  /** Names this window's copy of unsaved changes; random unless a test fixes it. */
  windowId?: string;
  newEpoch?: () => string;
}

export interface RecordsStore extends StateStore {
  /** The whole session behind a head (reading its record), or none when it cannot be read. */
  open(list: ListName, id: string): Promise<StoredSession | undefined>;
  /** Catches up with what other windows wrote. */
  refresh(): Promise<void>;
  /** Called with every batch of other windows' writes; answers the unsubscription. */
  subscribe(listener: RecordsListener): () => void;
  close(): void;
}

function randomName(): string {
  return `${Date.now().toString(36)}-${Math.random().toString(36).slice(2, 10)}`;
}

/** Keys in order of creation, for a document whose record of the order is gone. */
function creationOrder(entries: ReadonlyMap<string, StoredSession>): string[] {
  const created = (key: string) => {
    const value = entries.get(key)?.createdAt;
    return typeof value === 'string' ? value : '';
  };
  return [...entries.keys()].sort(
    (a, b) => created(a).localeCompare(created(b)) || a.localeCompare(b),
  );
}

export function createIndexedStateStore(
  initialDatabase: IDBDatabase,
  legacy: LocalStateStore,
  options: IndexedStateStoreOptions = {},
): RecordsStore {
  const warn = options.warn ?? ((message, cause) => console.warn(message, cause));
  const newEpoch = options.newEpoch ?? randomName;
  const unsavedKey = `${unsavedKeyPrefix}${options.windowId ?? randomName()}`;
  let db = initialDatabase;
  /** Set once the connection was closed under the page; the next write opens the database again. */
  let closed = false;
  /**
   * Set once the page itself closed the store (the reset deletes the database next): nothing may
   * open it again, or a write still under way would put the records back into a database made anew.
   */
  let shut = false;
  /** Set when the database was opened again: it may have been made anew, empty. */
  let reopened = false;
  /** The records as a move from local storage that could not be written would have left them. */
  let unwrittenMove: SavedRecords | undefined;
  /**
   * The local copy of a move that could not be written is still there: the next start would lay it
   * in again, bringing back what was deleted since and the settings it held then.
   */
  let legacyUnmoved = false;
  const watch = (connection: IDBDatabase) => {
    connection.addEventListener('versionchange', () => (closed = true));
    connection.addEventListener('close', () => (closed = true));
  };
  watch(db);

  /** What the database holds as far as this window knows; none until it is known. */
  let records: SavedRecords | undefined;
  let seen: SeenClock = { epoch: undefined, rev: 0 };
  /** Clock revisions this window wrote, so catching up never reads its own writes back. */
  const own = new Set<number>();
  /** The clock and the head buckets as this window last read or wrote them. */
  let knownClock: RecordClock | undefined;
  let bucketCache = new Map<string, HeadBucket>();
  /** Tail writes of each intraday session since its record was last written whole. */
  const tailWrites = new Map<string, number>();
  /** Whether the cache holds every bucket the database has (a missing one is then empty). */
  let bucketsKnown = false;
  /** The clock revision of every record as this window last read or wrote it. */
  let revs = new Map<string, number>();
  /** Records held whole that have no head in the database yet. */
  let headsMissing = new Set<string>();
  /** The document record was last written by a build without revisions: the next write stamps it. */
  let stampMeta = false;
  const listeners = new Set<RecordsListener>();
  /** Saves and reads run one after another, each planned against what the one before it left. */
  let tail: Promise<unknown> = Promise.resolve();
  /**
   * Changes kept in local storage as the page went away (in this window's own key, so the next
   * start lays them into the database); counted, so only a later commit removes them.
   */
  let keptVersion = 0;
  let keptPresent = false;

  const publish = (rebase: Rebase) => {
    for (const listener of listeners) listener(rebase);
  };

  const connection = async (): Promise<IDBDatabase> => {
    if (shut) throw new StateNotSavedError(databaseGoneMessage);
    if (!closed) return db;
    if (options.reopen === undefined) throw new StateNotSavedError(databaseGoneMessage);
    try {
      db = await options.reopen();
    } catch (cause) {
      throw new StateNotSavedError(databaseGoneMessage, { cause });
    }
    watch(db);
    closed = false;
    reopened = true;
    return db;
  };

  /** A transaction, opening the database again when its connection was closed under the page. */
  const transaction = async (mode: IDBTransactionMode): Promise<IDBTransaction> => {
    const database = await connection();
    try {
      return database.transaction(ALL_STORES, mode);
    } catch (cause) {
      if (
        !(cause instanceof Error || cause instanceof DOMException) ||
        cause.name !== 'InvalidStateError'
      )
        throw cause;
      closed = true;
      return (await connection()).transaction(ALL_STORES, mode);
    }
  };

  /** Reads what the names say changed, inside a running transaction. */
  const readChanged = async (
    tx: IDBTransaction,
    names: Iterable<string>,
    known: SavedRecords,
  ): Promise<ExternalRecords> => {
    const external = {
      sessions: new Map<string, StoredSession | null>(),
      intradaySessions: new Map<string, StoredSession | null>(),
    } as {
      meta?: StoredMeta;
      sessions: Map<string, StoredSession | null>;
      intradaySessions: Map<string, StoredSession | null>;
    };
    const wanted: { list: ListName; key: string; whole: boolean }[] = [];
    let readMeta = false;
    for (const name of names) {
      if (name === documentRecordName) {
        readMeta = true;
        continue;
      }
      const { list, key } = splitName(name);
      if (!LIST_NAMES.includes(list)) continue;
      const held = mapOf(known, list).get(key);
      wanted.push({ list, key, whole: held !== undefined && !isHead(held as object) });
    }
    const [metaValue, buckets, wholes] = await Promise.all([
      readMeta ? requestResult(tx.objectStore(metaStore).get(metaKey)) : Promise.resolve(undefined),
      readBuckets(
        tx,
        wanted.map(({ list, key }) => bucketKey(list, key)),
      ),
      Promise.all(
        wanted.map(({ list, key, whole }) =>
          whole ? readRecord(tx, list, key) : Promise.resolve(undefined),
        ),
      ),
    ]);
    for (const [key, bucket] of buckets) bucketCache.set(key, bucket);
    const headOfWanted = ({ list, key }: { list: ListName; key: string }) =>
      buckets.get(bucketKey(list, key))?.get(key);
    // A record without a head: written by a build that keeps none, or deleted. Its value tells.
    const records = await Promise.all(
      wanted.map((entry, index) =>
        headOfWanted(entry) === undefined && !entry.whole
          ? readRecord(tx, entry.list, entry.key)
          : Promise.resolve(wholes[index]),
      ),
    );
    if (metaValue !== undefined) {
      const decoded = decodeMeta(fromRecord(metaValue));
      if (decoded !== undefined) {
        external.meta = { ...decoded.meta, rest: sanitizeRest(decoded.meta.rest) };
        if (decoded.rev !== undefined) revs.set(documentRecordName, decoded.rev);
      }
    }
    wanted.forEach((entry, index) => {
      const { list, key, whole } = entry;
      const stored = headOfWanted(entry);
      const head = stored === undefined ? undefined : decodeHead(list, stored.head);
      const record = records[index];
      const target = mapOf(external, list);
      if (stored !== undefined) revs.set(recordName(list, key), stored.rev);
      if (record === undefined && (whole || stored === undefined)) {
        target.set(key, null);
        return;
      }
      const session = record === undefined ? undefined : decodeSession(list, fromRecord(record));
      const value = (whole || stored === undefined ? session : undefined) ?? head;
      if (value !== undefined) target.set(key, value);
    });
    return external;
  };

  /**
   * Everything that differs from what this window knows, when the clock's log no longer tells
   * (or the database was made anew: then nothing of the old records counts).
   */
  const readEverything = async (
    tx: IDBTransaction,
    known: SavedRecords,
    reset: boolean,
  ): Promise<ExternalRecords> => {
    const [documentKeys, documentValues] = await readDocumentStore(tx);
    const at = documentKeys.findIndex((key) => String(key) === metaKey);
    const meta = at < 0 ? undefined : decodeMeta(fromRecord(documentValues[at]));
    const buckets = bucketsIn(documentKeys, documentValues);
    bucketCache = new Map(buckets);
    bucketsKnown = true;
    const heads = headsOf(buckets);
    const trusted = meta?.rev !== undefined;
    const present: Record<ListName, Set<string>> = trusted && meta !== undefined
      ? {
          sessions: new Set(meta.meta.sessionKeys),
          intradaySessions: new Set(meta.meta.intradayKeys),
        }
      : await Promise.all([
          requestResult(tx.objectStore('sessions').getAllKeys()),
          requestResult(tx.objectStore('intradaySessions').getAllKeys()),
        ]).then(([sessions, intraday]) => ({
          sessions: new Set(sessions.map(String)),
          intradaySessions: new Set(intraday.map(String)),
        }));
    const changed: string[] =
      reset || !trusted || meta?.rev !== revs.get(documentRecordName) ? [documentRecordName] : [];
    for (const list of LIST_NAMES) {
      const knownHere = reset ? new Map() : mapOf(known, list);
      for (const key of present[list]) {
        const name = recordName(list, key);
        const rev = heads.get(name)?.rev;
        if (!knownHere.has(key) || (rev !== undefined && rev !== revs.get(name)))
          changed.push(name);
      }
      for (const key of knownHere.keys())
        if (!present[list].has(key)) changed.push(recordName(list, key));
    }
    const external = await readChanged(tx, changed, reset ? emptyRecords() : known);
    return reset ? { ...external, reset: true } : external;
  };

  /** Catches up with other windows' writes and lays them into the document through `onRebase`. */
  const catchUp = async (onRebase: (rebase: Rebase) => void = publish): Promise<void> => {
    const known = records;
    if (known === undefined) return;
    const tx = await transaction('readonly');
    const done = transactionDone(tx);
    const clock = readClock(
      fromRecord(await requestResult(tx.objectStore(metaStore).get(clockKey))),
    );
    const reset = reopened && (clock === undefined || clock.epoch !== seen.epoch);
    const changes = reset ? 'unknown' : changesSince(clock, seen, own);
    knownClock = clock;
    if (reset) {
      revs = new Map();
      bucketCache = new Map();
      bucketsKnown = false;
    }
    if (changes !== 'unknown' && changes.size === 0) {
      await done;
      if (clock !== undefined) seen = { epoch: clock.epoch, rev: clock.rev };
      reopened = false;
      return;
    }
    const external =
      changes === 'unknown'
        ? await readEverything(tx, known, reset)
        : await readChanged(tx, changes, known);
    await done;
    const before = reset ? emptyRecords() : known;
    records = baseAfter(before, external);
    seen =
      clock === undefined ? { epoch: undefined, rev: 0 } : { epoch: clock.epoch, rev: clock.rev };
    reopened = false;
    if (reset) {
      own.clear();
      headsMissing = new Set();
      warn('本机数据库已被删除，记录重新写入', undefined);
    }
    onRebase((document) => rebaseDocument(document, before, external));
  };

  /** The buckets with this write's heads laid in (copies; the ones given stay as they are). */
  const layHeads = (
    source: ReadonlyMap<string, HeadBucket>,
    heads: readonly { list: ListName; key: string; head: object | undefined }[],
    rev: number,
  ): Map<string, HeadBucket> => {
    const result = new Map<string, HeadBucket>();
    for (const { list, key, head } of heads) {
      const name = bucketKey(list, key);
      const bucket = result.get(name) ?? new Map(source.get(name) ?? []);
      if (head === undefined) bucket.delete(key);
      else bucket.set(key, { rev, head: compactHead(list, head) });
      result.set(name, bucket);
    }
    return result;
  };

  /**
   * One checked write: inside the transaction the clock says whether another window wrote one of
   * these records since this window looked; then nothing is written. `behind` says that other
   * windows wrote other records meanwhile, which this window has yet to read.
   *
   * While this window has seen every write so far (the usual case: it is alone), the write goes
   * out in one pass, with the clock and the head buckets as this window knows them, and the
   * transaction is aborted if the clock it reads first is not the one expected; otherwise (or
   * after such an abort) the clock and the buckets are read first and the writes follow.
   */
  const writeChecked = async (plan: SavePlan): Promise<{ written: boolean; behind: boolean }> => {
    const planned = plannedNames(plan);
    const plannedSet = new Set(planned);
    const headsOnly = [...headsMissing].filter((name) => !plannedSet.has(name));
    const writeMeta = plan.meta ?? (stampMeta ? plan.after.meta : undefined);
    const names = [
      ...new Set([...planned, ...headsOnly, ...(writeMeta ? [documentRecordName] : [])]),
    ];
    if (names.length === 0) {
      records = plan.after;
      return { written: true, behind: false };
    }
    // An intraday step that left the bars as they were writes only the session's tail.
    const before = records;
    const puts = plan.puts.map((put) => {
      const tail =
        put.list === 'intradaySessions' &&
        (tailWrites.get(put.key) ?? 0) < TAIL_WRITES_BEFORE_WHOLE &&
        before !== undefined &&
        tailWillDo(mapOf(before, put.list).get(put.key), put.session);
      return { ...put, tail, text: toRecord(tail ? tailOf(put.session) : put.session) };
    });
    const headsWritten = [
      ...plan.puts.map((put) => ({
        list: put.list,
        key: put.key,
        head: put.head as object | undefined,
      })),
      ...plan.deletes.map(({ list, key }) => ({ list, key, head: undefined })),
      ...headsOnly.flatMap((name) => {
        const { list, key } = splitName(name);
        const value = mapOf(plan.after, list).get(key);
        return value === undefined || isHead(value as object)
          ? []
          : [{ list, key, head: headOf(list, value as never) as object }];
      }),
    ];
    const issueWrites = (
      tx: IDBTransaction,
      next: RecordClock,
      buckets: ReadonlyMap<string, HeadBucket>,
    ) => {
      const documents = tx.objectStore(metaStore);
      for (const put of puts) {
        if (put.tail) documents.put(put.text, tailKey(put.key));
        else tx.objectStore(put.list).put(put.text, put.key);
        if (!put.tail && put.list === 'intradaySessions') documents.delete(tailKey(put.key));
      }
      for (const { list, key } of plan.deletes) {
        tx.objectStore(list).delete(key);
        if (list === 'intradaySessions') documents.delete(tailKey(key));
      }
      for (const [key, bucket] of buckets) documents.put(encodeBucket(bucket), key);
      if (writeMeta !== undefined) documents.put(encodeMeta(writeMeta, next.rev), metaKey);
      documents.put(toRecord(next), clockKey);
    };

    let outcome:
      { next: RecordClock; buckets: Map<string, HeadBucket>; behind: boolean } | undefined;
    const current =
      knownClock !== undefined && knownClock.epoch === seen.epoch && knownClock.rev === seen.rev;
    if (
      bucketsKnown &&
      (current || (knownClock === undefined && seen.epoch === undefined && seen.rev === 0))
    ) {
      const next = advanceClock(knownClock, names, newEpoch);
      const buckets = layHeads(bucketCache, headsWritten, next.rev);
      const tx = await transaction('readwrite');
      const done = transactionDone(tx);
      let stale = false;
      const check = tx.objectStore(metaStore).get(clockKey);
      check.onsuccess = () => {
        const found = readClock(fromRecord(check.result));
        stale = found?.epoch !== knownClock?.epoch || found?.rev !== knownClock?.rev;
        if (stale) tx.abort();
      };
      issueWrites(tx, next, buckets);
      try {
        await done;
        outcome = { next, buckets, behind: false };
      } catch (cause) {
        if (!stale) throw cause;
      }
    }
    if (outcome === undefined) {
      const tx = await transaction('readwrite');
      const done = transactionDone(tx);
      const documents = tx.objectStore(metaStore);
      const [clockValue, read] = await Promise.all([
        requestResult(documents.get(clockKey)),
        readBuckets(
          tx,
          headsWritten.map(({ list, key }) => bucketKey(list, key)),
        ),
      ]);
      const clock = readClock(fromRecord(clockValue));
      const changes = changesSince(clock, seen, own);
      if (changes === 'unknown' || names.some((name) => changes.has(name))) {
        tx.abort();
        await done.catch(() => undefined);
        return { written: false, behind: true };
      }
      const next = advanceClock(clock, names, newEpoch);
      // The buckets as the transaction read them, with this write's heads laid in: another
      // window's heads in the same bucket stay as they are.
      const buckets = layHeads(read, headsWritten, next.rev);
      issueWrites(tx, next, buckets);
      await done;
      outcome = { next, buckets, behind: changes.size > 0 };
    }

    const { next, buckets, behind } = outcome;
    for (const put of puts)
      if (put.list === 'intradaySessions')
        tailWrites.set(put.key, put.tail ? (tailWrites.get(put.key) ?? 0) + 1 : 0);
    knownClock = next;
    for (const [key, bucket] of buckets) bucketCache.set(key, bucket);
    own.add(next.rev);
    if (own.size > 400) own.delete(Math.min(...own));
    for (const name of names) revs.set(name, next.rev);
    for (const { list, key } of plan.deletes) revs.delete(recordName(list, key));
    const written = new Set(names);
    headsMissing = new Set([...headsMissing].filter((name) => !written.has(name)));
    stampMeta = false;
    records =
      writeMeta !== undefined && plan.meta === undefined
        ? { ...plan.after, meta: writeMeta }
        : plan.after;
    if (!behind) seen = { epoch: next.epoch, rev: next.rev };
    try {
      options.channel?.postMessage({ rev: next.rev });
    } catch {
      // The others find the write at their next look.
    }
    return { written: true, behind };
  };

  /**
   * What the database holds, taken as the base of a save by a store that has not loaded (or whose
   * load could not be written): the document it saves is then the truth, laid over nothing. After
   * a move that could not be written, what the database holds is what other windows wrote since
   * (they moved the same document): it is laid into the document as their writes are.
   */
  const adoptStored = async (onRebase: (rebase: Rebase) => void): Promise<void> => {
    const tx = await transaction('readonly');
    const done = transactionDone(tx);
    const clock = readClock(
      fromRecord(await requestResult(tx.objectStore(metaStore).get(clockKey))),
    );
    revs = new Map();
    const moved = unwrittenMove;
    let external = await readEverything(tx, emptyRecords(), true);
    // The sessions the page holds whole are read whole, so that the one on its screen stays open.
    if (moved !== undefined) external = await readHeldWhole(tx, external, moved);
    await done;
    unwrittenMove = undefined;
    records = baseAfter(emptyRecords(), external);
    seen =
      clock === undefined ? { epoch: undefined, rev: 0 } : { epoch: clock.epoch, rev: clock.rev };
    knownClock = clock;
    if (moved !== undefined) {
      const stored: ExternalRecords = { ...external, reset: false };
      onRebase((document) => rebaseDocument(document, moved, stored));
    }
  };

  /** The stored sessions with the heads of those `held` has whole replaced by their records. */
  const readHeldWhole = async (
    tx: IDBTransaction,
    external: ExternalRecords,
    held: SavedRecords,
  ): Promise<ExternalRecords> => {
    const read = async (list: ListName) => {
      const entries = [...mapOf(external, list)];
      const wholes = await Promise.all(
        entries.map(([key, value]) =>
          value !== null && isHead(value) && mapOf(held, list).has(key)
            ? readRecord(tx, list, key)
            : Promise.resolve(undefined),
        ),
      );
      return new Map(
        entries.map(([key, value], index) => {
          const raw = wholes[index];
          const whole = raw === undefined ? undefined : decodeSession(list, fromRecord(raw));
          return [key, whole ?? value] as const;
        }),
      );
    };
    const [sessions, intradaySessions] = await Promise.all([
      read('sessions'),
      read('intradaySessions'),
    ]);
    return { ...external, sessions, intradaySessions };
  };

  /** Writes the latest document, catching up and planning again when another window got there first. */
  const commit = async (
    source: () => AppState,
    onRebase: (rebase: Rebase) => void = publish,
  ): Promise<void> => {
    const keptAtStart = keptPresent ? keptVersion : undefined;
    if (records === undefined) await adoptStored(onRebase);
    for (let attempt = 1; ; attempt += 1) {
      const plan = planSave(records, source());
      if (planIsEmpty(plan) && headsMissing.size === 0 && !stampMeta) {
        records = plan.after;
        break;
      }
      const outcome = await writeChecked(plan);
      if (outcome.behind) await catchUp(onRebase);
      if (outcome.written) break;
      if (attempt >= WRITE_ATTEMPTS) throw new StateNotSavedError(busyMessage);
    }
    // The document written began as the local copy, so the copy now lives in the database.
    if (legacyUnmoved) {
      legacy.discard();
      legacyUnmoved = false;
    }
    // Only a commit that began after the copy was kept covers it.
    if (keptAtStart !== undefined && keptAtStart === keptVersion) removeKept();
  };

  const removeKept = () => {
    try {
      options.storage?.()?.removeItem(unsavedKey);
      keptPresent = false;
    } catch {
      // Left for the next start, which lays it into the database.
    }
  };

  const keepBeforeLeaving = (document: AppState): void => {
    if (records === undefined) return;
    const plan = planSave(records, document);
    if (planIsEmpty(plan)) return;
    const changes = unsavedChangesOf(plan, records);
    if (isEmptyChanges(changes)) return;
    try {
      options.storage?.()?.setItem(unsavedKey, JSON.stringify(changes));
      keptVersion += 1;
      keptPresent = true;
    } catch {
      // Too large or no storage: the database write in flight is all there is.
    }
  };

  /** Copies of unsaved changes left by windows that went away, with the text read. */
  const unsavedCopies = (): { key: string; text: string }[] => {
    try {
      const store = options.storage?.();
      if (store === undefined) return [];
      const copies: { key: string; text: string }[] = [];
      for (let index = 0; index < store.length; index += 1) {
        const key = store.key(index);
        if (key === null || !key.startsWith(unsavedKeyPrefix)) continue;
        const text = store.getItem(key);
        if (text !== null) copies.push({ key, text });
      }
      return copies;
    } catch {
      return [];
    }
  };

  const moveFromLocalStorage = async (): Promise<LoadedState> => {
    const loaded = await legacy.load();
    records = emptyRecords();
    let state = loaded.state;
    try {
      await commit(
        () => state,
        (rebase) => (state = rebase(state)),
      );
      legacy.discard();
    } catch (cause) {
      // The local copy stays until the next save, which lays in what other windows wrote since,
      // has written the rest of the document again.
      warn('本地记录迁移失败', cause);
      records = undefined;
      unwrittenMove = planSave(undefined, state).after;
      legacyUnmoved = true;
    }
    return { ...loaded, state };
  };

  /**
   * A document record that cannot be read costs its settings, never the sessions: they are taken
   * from their own records, and the unreadable text is kept aside in local storage where it fits.
   */
  const keepMetaAside = (unreadable: unknown): string | undefined => {
    try {
      const store = options.storage?.();
      if (store === undefined) return undefined;
      store.setItem(
        metaBackupStorageKey,
        typeof unreadable === 'string' ? unreadable : String(unreadable),
      );
      return metaBackupStorageKey;
    } catch {
      return undefined;
    }
  };

  const load = async (): Promise<LoadedState> => {
    const read = await readStart(await connection());
    seen =
      read.clock === undefined
        ? { epoch: undefined, rev: 0 }
        : { epoch: read.clock.epoch, rev: read.clock.rev };
    knownClock = read.clock;
    bucketCache = read.buckets;
    bucketsKnown = true;
    revs = read.revs;
    const stored =
      read.entries.sessions.size +
      read.entries.intradaySessions.size +
      read.dropped.sessions.length +
      read.dropped.intradaySessions.length;
    if (
      read.meta === undefined &&
      read.unreadableMeta === undefined &&
      stored === 0 &&
      read.unreadable.length === 0
    ) {
      return moveFromLocalStorage();
    }
    if (read.unreadable.length > 0) warn(loadWarning, read.unreadable);

    let meta: StoredMeta;
    let keptAsideAs: string | undefined;
    if (read.meta !== undefined) {
      meta = read.meta.meta;
      stampMeta = read.meta.rev === undefined;
    } else {
      // The document record is unreadable or gone: the sessions are shown at once, from their own
      // records, in the order they were created; only the settings are lost.
      warn(loadWarning, read.unreadableMeta ?? 'the document record is missing');
      if (read.unreadableMeta !== undefined) keptAsideAs = keepMetaAside(read.unreadableMeta);
      meta = {
        ...emptyMeta(),
        sessionKeys: creationOrder(read.entries.sessions),
        intradayKeys: creationOrder(read.entries.intradaySessions),
      };
      stampMeta = true;
    }
    const rest = sanitizeRest(meta.rest);
    let state = assembleDocument(
      { ...meta, rest },
      read.entries.sessions,
      read.entries.intradaySessions,
    ) as unknown as AppState;
    const keysRead = (list: ListName) => [...read.entries[list].keys(), ...read.dropped[list]];
    records = recordsAfterLoad(state, keysRead('sessions'), keysRead('intradaySessions'), meta);
    // A repaired or migrated rest is written back at once.
    if (restDiffers(state, meta)) stampMeta = true;
    headsMissing = new Set(
      LIST_NAMES.flatMap((list) => [...read.wholeKeys[list]].map((key) => recordName(list, key))),
    );

    // Changes that windows had not committed when they went away, and a document in local storage
    // beside the database (a move that was cut short, or records written there while the database
    // could not be opened): laid in, never losing a session nor bringing a deleted one back.
    const deleted = new Set(meta.removed);
    const copies = unsavedCopies();
    for (const copy of copies) {
      const changes = readUnsavedChanges(fromRecord(copy.text));
      if (changes !== undefined) state = applyUnsavedChanges(state, changes, deleted);
    }
    let legacyLoaded: LoadedState | undefined;
    if (legacy.hasDocument()) {
      legacyLoaded = await legacy.load();
      const local = legacyLoaded.state;
      const alive = <T extends { id: string }>(list: ListName, entries: readonly T[]) =>
        entries.filter((entry) => !deleted.has(recordName(list, entry.id)));
      state = mergeDocuments(state, {
        ...local,
        sessions: alive('sessions', local.sessions),
        intradaySessions: alive('intradaySessions', local.intradaySessions),
      });
    }
    try {
      await commit(
        () => state,
        (rebase) => (state = rebase(state)),
      );
      for (const copy of copies) {
        const store = options.storage?.();
        if (store?.getItem(copy.key) === copy.text) store.removeItem(copy.key);
      }
      legacy.discard();
    } catch (cause) {
      warn('本地记录迁移失败', cause);
    }
    const asideAs = legacyLoaded?.keptAsideAs ?? keptAsideAs;
    return asideAs === undefined ? { state } : { state, keptAsideAs: asideAs };
  };

  const open = async (list: ListName, id: string): Promise<StoredSession | undefined> => {
    if (records === undefined) return undefined;
    await catchUp();
    const known = mapOf(records, list).get(id);
    if (known !== undefined && !isHead(known as object)) return known as StoredSession;
    const tx = await transaction('readonly');
    const done = transactionDone(tx);
    const [buckets, recordValue] = await Promise.all([
      readBuckets(tx, [bucketKey(list, id)]),
      readRecord(tx, list, id),
    ]);
    await done;
    const session = decodeSession(list, fromRecord(recordValue));
    if (session === undefined) return undefined;
    for (const [key, bucket] of buckets) bucketCache.set(key, bucket);
    const stored = buckets.get(bucketKey(list, id))?.get(id);
    if (stored !== undefined) revs.set(recordName(list, id), stored.rev);
    else headsMissing.add(recordName(list, id));
    records = withEntry(records, list, id, session);
    return session;
  };

  const save = async (source: DocumentSource): Promise<void> => {
    // A document handed in whole gets other windows' writes laid in here; one read from a function
    // gets them through the listeners, which keep the latest document.
    let given = typeof source === 'function' ? undefined : source;
    const latest = () => given ?? documentOf(source);
    const onRebase = (rebase: Rebase) => {
      if (given !== undefined) given = rebase(given);
      publish(rebase);
    };
    try {
      await commit(latest, onRebase);
    } catch (cause) {
      if (cause instanceof StateNotSavedError) throw cause;
      throw new StateNotSavedError(writeFailedMessage(cause), { cause });
    }
  };

  const queued = <T>(task: () => Promise<T>): Promise<T> => {
    const run = tail.then(task, task);
    tail = run.catch(() => undefined);
    return run;
  };

  options.channel?.addEventListener('message', () => {
    void queued(() => (closed ? Promise.resolve() : catchUp())).catch((cause: unknown) =>
      warn(loadWarning, cause),
    );
  });

  return {
    load: () => queued(load),
    save: (source) => queued(() => save(source)),
    keepBeforeLeaving,
    open: (list, id) => queued(() => open(list, id)),
    refresh: () => queued(() => (closed ? Promise.resolve() : catchUp())),
    subscribe(listener) {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
    close() {
      shut = true;
      options.channel?.close();
      db.close();
    },
  };
}
