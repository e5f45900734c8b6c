// How the database's records are read: the page start's one transaction, a session record with
// its tail, and the head buckets. Reading only: what a record holds is decoded in record-codec.ts
// and head-buckets.ts, and what the records mean to the document in document-records.ts.

import { LIST_NAMES, documentRecordName, recordName, type ListName } from './document-records';
import type { StoredSession } from '../document/session-heads';
import { readClock, type RecordClock } from './record-clock';
import {
  decodeHead,
  decodeMeta,
  decodeSession,
  fromRecord,
  unreadableRecord,
  type DecodedMeta,
} from './record-codec';
import { allBucketKeys, bucketList, readBucket, type HeadBucket } from './head-buckets';
import { tailKey, withTail } from './session-tails';
import { clockKey, metaKey, metaStore, requestResult, transactionDone } from './state-database';

/** Every store of the database, for transactions that may touch any record. */
export const ALL_STORES = [metaStore, ...LIST_NAMES];

export interface StartRead {
  meta?: DecodedMeta;
  /** The document record's raw value when it could not be read. */
  unreadableMeta?: unknown;
  clock?: RecordClock;
  buckets: Map<string, HeadBucket>;
  /** Sanitised values by list and key: heads, or whole sessions where there was no usable head. */
  entries: Record<ListName, Map<string, StoredSession>>;
  /** Keys of records read whole (and so in need of a head) by list. */
  wholeKeys: Record<ListName, Set<string>>;
  /** Keys of records whose value was read but not kept (the sanitiser dropped it). */
  dropped: Record<ListName, string[]>;
  /** Keys of records whose text is not JSON; they stay untouched. */
  unreadable: string[];
  revs: Map<string, number>;
}

function emptyLists<T>(make: () => T): Record<ListName, T> {
  return { sessions: make(), intradaySessions: make() };
}

/**
 * The document store's records but the tails: the document record, the clock and the head
 * buckets, each read by its key (the store is never scanned, so the tails beside them are not read).
 */
export async function readDocumentStore(
  transaction: IDBTransaction,
): Promise<[IDBValidKey[], unknown[]]> {
  const documents = transaction.objectStore(metaStore);
  const keys = [metaKey, clockKey, ...allBucketKeys()];
  const values = await Promise.all(keys.map((key) => requestResult(documents.get(key))));
  const found = keys.flatMap((key, index) =>
    values[index] === undefined ? [] : [[key, values[index]] as const],
  );
  return [found.map(([key]) => key), found.map(([, value]) => value)];
}

/**
 * A session record's value as stored (parsed), with an intraday session's tail laid over it when
 * the tail is the later; none when there is no record.
 */
export async function readRecord(
  transaction: IDBTransaction,
  list: ListName,
  key: string,
): Promise<unknown> {
  if (list === 'sessions') return requestResult(transaction.objectStore(list).get(key));
  const [record, tail] = await Promise.all([
    requestResult(transaction.objectStore(list).get(key)),
    requestResult(transaction.objectStore(metaStore).get(tailKey(key))),
  ]);
  if (record === undefined) return undefined;
  const value = fromRecord(record);
  if (value === unreadableRecord || tail === undefined) return value;
  const laid = fromRecord(tail);
  return laid === unreadableRecord ? value : withTail(value, laid);
}

/** Reads the buckets with these keys in a running transaction (a missing one reads as empty). */
export async function readBuckets(
  transaction: IDBTransaction,
  keys: Iterable<string>,
): Promise<Map<string, HeadBucket>> {
  const wanted = [...new Set(keys)];
  const documents = transaction.objectStore(metaStore);
  const values = await Promise.all(wanted.map((key) => requestResult(documents.get(key))));
  return new Map(wanted.map((key, index) => [key, readBucket(fromRecord(values[index]))]));
}

/** Every head bucket among the document store's records, by its key. */
export function bucketsIn(
  documentKeys: IDBValidKey[],
  documentValues: unknown[],
): Map<string, HeadBucket> {
  const buckets = new Map<string, HeadBucket>();
  documentKeys.forEach((rawKey, index) => {
    if (bucketList(String(rawKey)) !== undefined)
      buckets.set(String(rawKey), readBucket(fromRecord(documentValues[index])));
  });
  return buckets;
}

/** The heads of these buckets, by record name. */
export function headsOf(
  buckets: ReadonlyMap<string, HeadBucket>,
): Map<string, { rev: number; head: unknown }> {
  const heads = new Map<string, { rev: number; head: unknown }>();
  for (const [bucket, entries] of buckets) {
    const list = bucketList(bucket);
    if (list !== undefined)
      for (const [key, entry] of entries) heads.set(recordName(list, key), entry);
  }
  return heads;
}

/**
 * What the page start reads, in one transaction: the document store (the document record, the
 * clock and the head buckets); then the records that have no head this build can trust, whole.
 * The session records are not even listed while the document record names them all.
 */
export async function readStart(db: IDBDatabase): Promise<StartRead> {
  const transaction = db.transaction(ALL_STORES, 'readonly');
  const done = transactionDone(transaction);
  const [documentKeys, documentValues] = await readDocumentStore(transaction);
  let metaValue: unknown;
  let clock: RecordClock | undefined;
  documentKeys.forEach((rawKey, index) => {
    const key = String(rawKey);
    if (key === metaKey) metaValue = documentValues[index];
    else if (key === clockKey) clock = readClock(fromRecord(documentValues[index]));
  });
  const buckets = bucketsIn(documentKeys, documentValues);
  const heads = headsOf(buckets);
  const meta = metaValue === undefined ? undefined : decodeMeta(fromRecord(metaValue));
  // Heads are trusted only beside a document record this build wrote: a build without heads that
  // wrote since may have changed any session, and may have added records.
  const trusted = meta?.rev !== undefined && clock !== undefined;
  const keysOf: Record<ListName, string[]> =
    trusted && meta !== undefined
      ? { sessions: meta.meta.sessionKeys, intradaySessions: meta.meta.intradayKeys }
      : await Promise.all([
          requestResult(transaction.objectStore('sessions').getAllKeys()),
          requestResult(transaction.objectStore('intradaySessions').getAllKeys()),
        ]).then(([sessions, intraday]) => ({
          sessions: sessions.map(String),
          intradaySessions: intraday.map(String),
        }));

  const read: StartRead = {
    ...(meta !== undefined ? { meta } : {}),
    ...(metaValue !== undefined && meta === undefined ? { unreadableMeta: metaValue } : {}),
    ...(clock !== undefined ? { clock } : {}),
    buckets,
    entries: emptyLists(() => new Map()),
    wholeKeys: emptyLists(() => new Set()),
    dropped: emptyLists(() => []),
    unreadable: [],
    revs: new Map(),
  };
  if (meta?.rev !== undefined) read.revs.set(documentRecordName, meta.rev);
  const wanted: [ListName, string][] = [];
  for (const list of LIST_NAMES) {
    for (const key of new Set(keysOf[list])) {
      const name = recordName(list, key);
      const stored = trusted ? heads.get(name) : undefined;
      const head = stored === undefined ? undefined : decodeHead(list, stored.head);
      if (stored === undefined || head === undefined) {
        wanted.push([list, key]);
        continue;
      }
      read.entries[list].set(key, head);
      read.revs.set(name, stored.rev);
    }
  }
  const wholes = await Promise.all(wanted.map(([list, key]) => readRecord(transaction, list, key)));
  // Every request has answered; a reading transaction has nothing left to commit.
  done.catch(() => undefined);
  wanted.forEach(([list, key], index) => {
    if (wholes[index] === undefined) return;
    const value = fromRecord(wholes[index]);
    if (value === unreadableRecord) {
      read.unreadable.push(recordName(list, key));
      return;
    }
    const session = decodeSession(list, value);
    if (session === undefined) read.dropped[list].push(key);
    else {
      read.entries[list].set(key, session);
      read.wholeKeys[list].add(key);
    }
  });
  return read;
}
