// What the records hold, as text, and how a value read back becomes a sanitised part of the
// document. Records hold the JSON text of their value: it is the document's own format, and a
// browser reads one long text back far faster than it rebuilds tens of thousands of small objects
// (bars, equity points) from their structured clones.

import { restOf, type ListName, type StoredMeta } from './document-records';
import { sanitizeAppState, sanitizeDailyHead, sanitizeDailySession } from './sanitize-app-state';
import { sanitizeIntradayHead, sanitizeIntradaySession } from './sanitize-intraday-session';
import type { StoredSession } from './session-heads';
import { isRecord } from './value-readers';

/** Stands for a record whose text is not JSON. */
export const unreadableRecord: unknown = Object.freeze({ unreadable: true });

export function toRecord(value: unknown): string {
  return JSON.stringify(value);
}

export function fromRecord(record: unknown): unknown {
  if (typeof record !== 'string') return record;
  try {
    return JSON.parse(record);
  } catch {
    return unreadableRecord;
  }
}

/** The document record as this build writes it: the meta and the clock revision of the write. */
export function encodeMeta(meta: StoredMeta, rev: number): string {
  return toRecord({ ...meta, rev });
}

export interface DecodedMeta {
  meta: StoredMeta;
  /** Absent when a build that keeps no revisions wrote the record last. */
  rev?: number;
}

export function decodeMeta(value: unknown): DecodedMeta | undefined {
  if (!isRecord(value) || !isRecord(value.rest)) return undefined;
  const texts = (list: unknown) => (Array.isArray(list) ? list.filter((key): key is string => typeof key === 'string') : []);
  const meta: StoredMeta = {
    rest: value.rest,
    sessionKeys: texts(value.sessionKeys),
    intradayKeys: texts(value.intradayKeys),
    removed: texts(value.removed),
  };
  return Number.isSafeInteger(value.rev) ? { meta, rev: value.rev as number } : { meta };
}

/** The stored rest of the document, sanitised like every stored document. */
export function sanitizeRest(rest: Record<string, unknown>): Record<string, unknown> {
  return restOf(sanitizeAppState({ ...rest, sessions: [], intradaySessions: [] }));
}

export function encodeHead(head: object, rev: number): string {
  return toRecord({ rev, head });
}

export interface DecodedHead {
  rev: number;
  head: StoredSession;
}

export function decodeHead(list: ListName, value: unknown): DecodedHead | undefined {
  if (!isRecord(value) || !Number.isSafeInteger(value.rev)) return undefined;
  const head = list === 'sessions' ? sanitizeDailyHead(value.head) : sanitizeIntradayHead(value.head);
  return head === undefined ? undefined : { rev: value.rev as number, head };
}

/** A whole session read back from its record, or none when it cannot be one. */
export function decodeSession(list: ListName, value: unknown): StoredSession | undefined {
  if (value === unreadableRecord) return undefined;
  return list === 'sessions' ? sanitizeDailySession(value) : sanitizeIntradaySession(value);
}
