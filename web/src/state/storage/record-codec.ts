// What the records hold, as text, and how a value read back becomes a sanitised part of the
// document. Records hold the JSON text of their value: it is the document's own format, and a
// browser reads one long text back far faster than it rebuilds tens of thousands of small objects
// (bars, equity points) from their structured clones.

import { defaultTrainingConfig } from '../../engine/daily-config';
import { defaultIntradayConfig } from '../../engine/intraday-config';
import { restOf, type ListName, type StoredMeta } from './document-records';
import {
  sanitizeAppState,
  sanitizeDailyHead,
  sanitizeDailySession,
} from '../document/sanitize-app-state';
import {
  sanitizeIntradayHead,
  sanitizeIntradaySession,
} from '../document/sanitize-intraday-session';
import type { StoredSession } from '../document/session-heads';
import { isRecord } from '../document/value-readers';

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
  const texts = (list: unknown) =>
    Array.isArray(list) ? list.filter((key): key is string => typeof key === 'string') : [];
  const keyList = (list: unknown) =>
    Array.isArray(list) && list.every((key) => typeof key === 'string');
  const meta: StoredMeta = {
    rest: value.rest,
    sessionKeys: texts(value.sessionKeys),
    intradayKeys: texts(value.intradayKeys),
    removed: texts(value.removed),
  };
  // An order that is not a list of keys names no session; read without its revision, the record
  // is not trusted to name them all, so the sessions are found from their own records.
  const ordered = keyList(value.sessionKeys) && keyList(value.intradayKeys);
  return ordered && Number.isSafeInteger(value.rev) ? { meta, rev: value.rev as number } : { meta };
}

/** The stored rest of the document, sanitised like every stored document. */
export function sanitizeRest(rest: Record<string, unknown>): Record<string, unknown> {
  return restOf(sanitizeAppState({ ...rest, sessions: [], intradaySessions: [] }));
}

/**
 * A head as its bucket keeps it: the configuration only where it differs from the defaults, which
 * the sanitiser lays back under it when the head is read.
 */
export function compactHead(list: ListName, head: object): unknown {
  const defaults: Readonly<Record<string, unknown>> =
    list === 'sessions' ? defaultTrainingConfig : defaultIntradayConfig;
  const config = (head as { config?: Record<string, unknown> }).config ?? {};
  const changed = Object.fromEntries(
    Object.entries(config).filter(([key, value]) => defaults[key] !== value),
  );
  return { ...head, config: changed };
}

/** A head read back from its bucket, sanitised; none when it cannot be one. */
export function decodeHead(list: ListName, value: unknown): StoredSession | undefined {
  return list === 'sessions' ? sanitizeDailyHead(value) : sanitizeIntradayHead(value);
}

/** A whole session read back from its record, or none when it cannot be one. */
export function decodeSession(list: ListName, value: unknown): StoredSession | undefined {
  if (value === unreadableRecord) return undefined;
  return list === 'sessions' ? sanitizeDailySession(value) : sanitizeIntradaySession(value);
}
