// How the one document is laid out as database records: every daily and every intraday session is
// a record of its own, keyed by its id, and the rest of the document (with the order of both lists)
// is one more record. Sessions are immutable values, so a session that changed is a new object:
// comparing references tells which records a save has to write. Pure: no database here.

import type { AppState } from './app-state';

/** What the document record holds: every field but the two session lists, and their order. */
export interface StoredMeta {
  rest: Record<string, unknown>;
  sessionKeys: string[];
  intradayKeys: string[];
}

/** The records as they stand after a save (or a load): keys to the session objects written. */
export interface SavedRecords {
  rest: Record<string, unknown>;
  sessionKeys: readonly string[];
  intradayKeys: readonly string[];
  sessions: ReadonlyMap<string, unknown>;
  intradaySessions: ReadonlyMap<string, unknown>;
}

/** What one save writes; empty lists and no meta mean there is nothing to write. */
export interface SavePlan {
  meta?: StoredMeta;
  putSessions: [string, unknown][];
  deleteSessions: string[];
  putIntraday: [string, unknown][];
  deleteIntraday: string[];
  /** The records as they will stand once the plan is written. */
  after: SavedRecords;
}

const LISTS = new Set(['sessions', 'intradaySessions']);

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

function restOf(document: AppState): Record<string, unknown> {
  const rest: Record<string, unknown> = {};
  for (const [field, value] of Object.entries(document)) {
    if (!LISTS.has(field) && value !== undefined) rest[field] = value;
  }
  return rest;
}

function sameRest(a: Record<string, unknown>, b: Record<string, unknown>): boolean {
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
  puts: [string, unknown][];
  deletes: string[];
}

function planList(entries: readonly unknown[], before: ReadonlyMap<string, unknown> | undefined): ListPlan {
  const keys = recordKeys(entries);
  const records = new Map<string, unknown>();
  const puts: [string, unknown][] = [];
  keys.forEach((key, index) => {
    const entry = entries[index];
    records.set(key, entry);
    if (before?.get(key) !== entry) puts.push([key, entry]);
  });
  const deletes = before === undefined ? [] : [...before.keys()].filter((key) => !records.has(key));
  return { keys, records, puts, deletes };
}

/** The writes that take the records from `before` (none: an empty database) to `document`. */
export function planSave(before: SavedRecords | undefined, document: AppState): SavePlan {
  const sessions = planList(document.sessions ?? [], before?.sessions);
  const intraday = planList(document.intradaySessions ?? [], before?.intradaySessions);
  const rest = restOf(document);
  const metaChanged =
    before === undefined ||
    !sameRest(before.rest, rest) ||
    !sameKeys(before.sessionKeys, sessions.keys) ||
    !sameKeys(before.intradayKeys, intraday.keys);
  const after: SavedRecords = {
    rest,
    sessionKeys: sessions.keys,
    intradayKeys: intraday.keys,
    sessions: sessions.records,
    intradaySessions: intraday.records,
  };
  return {
    ...(metaChanged ? { meta: { rest, sessionKeys: sessions.keys, intradayKeys: intraday.keys } } : {}),
    putSessions: sessions.puts,
    deleteSessions: sessions.deletes,
    putIntraday: intraday.puts,
    deleteIntraday: intraday.deletes,
    after,
  };
}

export function planIsEmpty(plan: SavePlan): boolean {
  return (
    plan.meta === undefined &&
    plan.putSessions.length === 0 &&
    plan.deleteSessions.length === 0 &&
    plan.putIntraday.length === 0 &&
    plan.deleteIntraday.length === 0
  );
}

/**
 * The stored document from its records, in the stored order. A record that the order does not name
 * (left by an interrupted write) is appended rather than lost; a named key without a record is
 * skipped.
 */
export function assembleDocument(
  meta: StoredMeta,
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
 * under their keys, and the stored keys it no longer has, so the next save removes them.
 */
export function recordsAfterLoad(
  document: AppState,
  storedSessionKeys: Iterable<string>,
  storedIntradayKeys: Iterable<string>,
  storedMeta: StoredMeta,
): SavedRecords {
  const withStale = (entries: readonly unknown[], stored: Iterable<string>): Map<string, unknown> => {
    const records = new Map<string, unknown>();
    recordKeys(entries).forEach((key, index) => records.set(key, entries[index]));
    for (const key of stored) if (!records.has(key)) records.set(key, staleRecord);
    return records;
  };
  return {
    rest: storedMeta.rest,
    sessionKeys: storedMeta.sessionKeys,
    intradayKeys: storedMeta.intradayKeys,
    sessions: withStale(document.sessions, storedSessionKeys),
    intradaySessions: withStale(document.intradaySessions, storedIntradayKeys),
  };
}

/** Stands for a stored record that the loaded document dropped; never equal to a session. */
const staleRecord: unknown = Object.freeze({ stale: true });
