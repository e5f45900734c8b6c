// How the one document is laid out as database records: every daily and every intraday session is
// a record of its own, keyed by its id, with a small head beside it in a bucket (what the page start
// reads), and the rest of the document (with the order of both lists and the keys of deleted
// sessions) is one more record. Sessions are immutable values, so a session that changed is a new
// object: comparing references tells which records a save has to write. Pure: no database here.

import type { AppState } from '../document/app-state';
import { headOf, isHead, type StoredSession } from '../document/session-heads';

export type ListName = 'sessions' | 'intradaySessions';
export const LIST_NAMES: readonly ListName[] = ['sessions', 'intradaySessions'];

/** How many deleted sessions are remembered; a deletion older than that is long past any copy. */
const REMEMBERED_DELETIONS = 500;

/** What the document record holds: every field but the two session lists, their order, and deletions. */
export interface StoredMeta {
  rest: Record<string, unknown>;
  sessionKeys: string[];
  intradayKeys: string[];
  /** Record names (see `recordName`) of deleted sessions, oldest first. */
  removed: string[];
}

/** The records as they stand after a save (or a load): keys to the values the document held. */
export interface SavedRecords {
  meta: StoredMeta;
  sessions: ReadonlyMap<string, unknown>;
  intradaySessions: ReadonlyMap<string, unknown>;
}

/** One session record to write, with the head written beside it. */
export interface RecordPut {
  list: ListName;
  key: string;
  session: StoredSession;
  head: object;
}

/** What one save writes; empty lists and no meta mean there is nothing to write. */
export interface SavePlan {
  meta?: StoredMeta;
  puts: RecordPut[];
  deletes: { list: ListName; key: string }[];
  /** The records as they will stand once the plan is written. */
  after: SavedRecords;
}

/** The one name of a record across the stores: the document record, or a list and a key. */
export const documentRecordName = 'document';
export function recordName(list: ListName, key: string): string {
  return `${list}/${key}`;
}

export function emptyMeta(): StoredMeta {
  return { rest: {}, sessionKeys: [], intradayKeys: [], removed: [] };
}

export function orderOf(meta: StoredMeta, list: ListName): string[] {
  return list === 'sessions' ? meta.sessionKeys : meta.intradayKeys;
}

/**
 * The record key of every entry: its id, and for a second entry with the same id (possible only in
 * a document from an older layout) the id with a counter, so no entry overwrites another.
 */
export function recordKeys(entries: readonly unknown[]): string[] {
  const seen = new Map<string, number>();
  return entries.map((entry, index) => {
    const id = idOf(entry) ?? `#${index}`;
    const count = seen.get(id) ?? 0;
    seen.set(id, count + 1);
    return count === 0 ? id : `${id}\u0000${count}`;
  });
}

function idOf(entry: unknown): string | undefined {
  if (typeof entry !== 'object' || entry === null) return undefined;
  const id = (entry as { id?: unknown }).id;
  return typeof id === 'string' && id !== '' ? id : undefined;
}

export function restOf(document: AppState): Record<string, unknown> {
  const rest: Record<string, unknown> = {};
  for (const [field, value] of Object.entries(document)) {
    if (!(LIST_NAMES as readonly string[]).includes(field) && value !== undefined)
      rest[field] = value;
  }
  return rest;
}

export function sameRest(a: Record<string, unknown>, b: Record<string, unknown>): boolean {
  const keys = Object.keys(a);
  if (keys.length !== Object.keys(b).length) return false;
  return keys.every((key) => Object.prototype.hasOwnProperty.call(b, key) && a[key] === b[key]);
}

function sameKeys(a: readonly string[], b: readonly string[]): boolean {
  return a.length === b.length && a.every((key, index) => key === b[index]);
}

interface ListPlan {
  keys: string[];
  records: Map<string, unknown>;
  puts: RecordPut[];
  deletes: string[];
}

function planList(
  list: ListName,
  entries: readonly StoredSession[],
  before: ReadonlyMap<string, unknown> | undefined,
): ListPlan {
  const keys = recordKeys(entries);
  const records = new Map<string, unknown>();
  const puts: RecordPut[] = [];
  keys.forEach((key, index) => {
    const entry = entries[index];
    const previous = before?.get(key);
    if (previous === entry) {
      records.set(key, entry);
    } else if (isHead(entry)) {
      // A head stands for a record this page never read whole; it cannot be written as one. (Only a
      // database emptied under the page leaves the document with such a head and no record.)
      if (previous !== undefined) records.set(key, previous);
    } else {
      records.set(key, entry);
      puts.push({ list, key, session: entry, head: headOf(list, entry as never) });
    }
  });
  const kept = new Set(keys);
  const deletes = before === undefined ? [] : [...before.keys()].filter((key) => !kept.has(key));
  return { keys, records, puts, deletes };
}

/** The writes that take the records from `before` (none: an empty database) to `document`. */
export function planSave(before: SavedRecords | undefined, document: AppState): SavePlan {
  const sessions = planList('sessions', document.sessions ?? [], before?.sessions);
  const intraday = planList(
    'intradaySessions',
    document.intradaySessions ?? [],
    before?.intradaySessions,
  );
  const rest = restOf(document);
  const deleted = [
    ...sessions.deletes.map((key) => recordName('sessions', key)),
    ...intraday.deletes.map((key) => recordName('intradaySessions', key)),
  ];
  const removedBefore = before?.meta.removed ?? [];
  const removed =
    deleted.length === 0
      ? removedBefore
      : [...removedBefore, ...deleted].slice(-REMEMBERED_DELETIONS);
  const meta: StoredMeta = {
    rest,
    sessionKeys: sessions.keys,
    intradayKeys: intraday.keys,
    removed,
  };
  const metaChanged =
    before === undefined ||
    deleted.length > 0 ||
    !sameRest(before.meta.rest, rest) ||
    !sameKeys(before.meta.sessionKeys, sessions.keys) ||
    !sameKeys(before.meta.intradayKeys, intraday.keys);
  return {
    ...(metaChanged ? { meta } : {}),
    puts: [...sessions.puts, ...intraday.puts],
    deletes: [
      ...sessions.deletes.map((key) => ({ list: 'sessions' as const, key })),
      ...intraday.deletes.map((key) => ({ list: 'intradaySessions' as const, key })),
    ],
    after: {
      meta: metaChanged ? meta : (before?.meta ?? meta),
      sessions: sessions.records,
      intradaySessions: intraday.records,
    },
  };
}

export function planIsEmpty(plan: SavePlan): boolean {
  return plan.meta === undefined && plan.puts.length === 0 && plan.deletes.length === 0;
}

/** The names of the records a plan writes or deletes. */
export function plannedNames(plan: SavePlan): string[] {
  return [
    ...(plan.meta === undefined ? [] : [documentRecordName]),
    ...plan.puts.map((put) => recordName(put.list, put.key)),
    ...plan.deletes.map((entry) => recordName(entry.list, entry.key)),
  ];
}

/**
 * The stored document from its records, in the stored order. A record that the order does not name
 * (left by an interrupted write, or by a lost document record) is appended rather than lost; a
 * named key without a record is skipped.
 */
export function assembleDocument(
  meta: Pick<StoredMeta, 'rest' | 'sessionKeys' | 'intradayKeys'>,
  sessions: ReadonlyMap<string, unknown>,
  intradaySessions: ReadonlyMap<string, unknown>,
): Record<string, unknown> {
  return {
    ...meta.rest,
    sessions: inOrder(meta.sessionKeys, sessions),
    intradaySessions: inOrder(meta.intradayKeys, intradaySessions),
  };
}

function inOrder(keys: readonly string[], records: ReadonlyMap<string, unknown>): unknown[] {
  const named = new Set(keys);
  const ordered = keys.filter((key) => records.has(key)).map((key) => records.get(key));
  for (const [key, record] of records) if (!named.has(key)) ordered.push(record);
  return ordered;
}

/**
 * What the records hold once a loaded (sanitised) document is taken as the truth: its sessions
 * under their keys, and the stored keys it no longer has, so the next save removes them. The
 * document's own rest stands for the stored one (see `restDiffers` for whether it must be written).
 */
export function recordsAfterLoad(
  document: AppState,
  storedSessionKeys: Iterable<string>,
  storedIntradayKeys: Iterable<string>,
  storedMeta: StoredMeta,
): SavedRecords {
  const withStale = (
    entries: readonly unknown[],
    stored: Iterable<string>,
  ): Map<string, unknown> => {
    const storedKeys = new Set(stored);
    const records = new Map<string, unknown>();
    // An entry whose key names no stored record (its id was stored otherwise, and read back
    // trimmed) is not in the database under that key: the next save writes it there.
    recordKeys(entries).forEach((key, index) => {
      if (storedKeys.has(key)) records.set(key, entries[index]);
    });
    for (const key of storedKeys) if (!records.has(key)) records.set(key, staleRecord);
    return records;
  };
  return {
    meta: { ...storedMeta, rest: restOf(document) },
    sessions: withStale(document.sessions, storedSessionKeys),
    intradaySessions: withStale(document.intradaySessions, storedIntradayKeys),
  };
}

/** Whether the loaded document's rest says something else than the stored one (it was repaired or migrated). */
export function restDiffers(document: AppState, storedMeta: StoredMeta): boolean {
  return JSON.stringify(restOf(document)) !== JSON.stringify(storedMeta.rest);
}

/** Stands for a stored record that the loaded document dropped; never equal to a session. */
const staleRecord: unknown = Object.freeze({ stale: true });

/** The records of one list. */
export function mapOf<T>(records: { sessions: T; intradaySessions: T }, list: ListName): T {
  return list === 'sessions' ? records.sessions : records.intradaySessions;
}

/** The records with one entry of a list set (a copy; the records given stay as they are). */
export function withEntry(
  records: SavedRecords,
  list: ListName,
  key: string,
  value: unknown,
): SavedRecords {
  const next = new Map(mapOf(records, list));
  next.set(key, value);
  return list === 'sessions'
    ? { ...records, sessions: next }
    : { ...records, intradaySessions: next };
}

/** The list and the key a record name (`recordName`) was made of. */
export function splitName(name: string): { list: ListName; key: string } {
  const at = name.indexOf('/');
  return { list: name.slice(0, at) as ListName, key: name.slice(at + 1) };
}

export function emptyRecords(): SavedRecords {
  return { meta: emptyMeta(), sessions: new Map(), intradaySessions: new Map() };
}
