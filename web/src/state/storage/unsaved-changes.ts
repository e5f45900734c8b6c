// A page that goes away (reload, window closed) may not live to see its last database write commit,
// so it keeps, synchronously, what that write would have changed in local storage, under a key of
// its own window (two windows going away never overwrite each other's copy). The next start lays
// each copy into the stored document, as another window's write would be: a session only where it
// is further along than the stored one and not deleted since (its result with it), a field of the
// rest only where nobody changed it since the copy was taken (the remembered dialog settings and
// switches key by key). Pure: no storage here.

import type { TrainingSummary } from '../../engine/daily-types';
import { stateStorageKey } from '../../app-constants';
import type { AppState } from '../document/app-state';
import {
  recordKeys,
  recordName,
  type ListName,
  type SavePlan,
  type SavedRecords,
} from './document-records';
import { isFurtherAlong } from './document-sync';
import { decodeSession, sanitizeRest } from './record-codec';
import type { StoredSession } from '../document/session-heads';
import { isRecord } from '../document/value-readers';
import { sameJson } from '../document/same-json';

/** Local storage keys of the copies, one per window: this prefix and the window's id. */
export const unsavedKeyPrefix = `${stateStorageKey}-unsaved-`;

export interface UnsavedChanges {
  /** The fields of the rest of the document that changed. */
  fields: string[];
  /** Their new values (a field absent here was removed). */
  rest: Record<string, unknown>;
  /** Their values before the change, as the database held them. */
  base: Record<string, unknown>;
  sessions: unknown[];
  intradaySessions: unknown[];
  /** Record names of the sessions deleted. */
  removed: string[];
}

export function unsavedChangesOf(plan: SavePlan, before: SavedRecords): UnsavedChanges {
  const after = plan.after.meta.rest;
  const previous = before.meta.rest;
  const fields = [...new Set([...Object.keys(after), ...Object.keys(previous)])].filter(
    (field) => after[field] !== previous[field],
  );
  const pick = (source: Record<string, unknown>) =>
    Object.fromEntries(
      fields.filter((field) => source[field] !== undefined).map((field) => [field, source[field]]),
    );
  return {
    fields,
    rest: pick(after),
    base: pick(previous),
    sessions: plan.puts.filter((put) => put.list === 'sessions').map((put) => put.session),
    intradaySessions: plan.puts
      .filter((put) => put.list === 'intradaySessions')
      .map((put) => put.session),
    removed: plan.deletes.map((entry) => recordName(entry.list, entry.key)),
  };
}

export function isEmptyChanges(changes: UnsavedChanges): boolean {
  return (
    changes.fields.length === 0 &&
    changes.sessions.length === 0 &&
    changes.intradaySessions.length === 0 &&
    changes.removed.length === 0
  );
}

export function readUnsavedChanges(value: unknown): UnsavedChanges | undefined {
  if (!isRecord(value) || !Array.isArray(value.fields)) return undefined;
  const texts = (list: unknown) =>
    Array.isArray(list) ? list.filter((entry): entry is string => typeof entry === 'string') : [];
  return {
    fields: texts(value.fields),
    rest: isRecord(value.rest) ? value.rest : {},
    base: isRecord(value.base) ? value.base : {},
    sessions: Array.isArray(value.sessions) ? value.sessions : [],
    intradaySessions: Array.isArray(value.intradaySessions) ? value.intradaySessions : [],
    removed: texts(value.removed),
  };
}

/** The list with the copy's sessions laid in, and the ids of those the stored list kept its own copy of. */
function layList(
  list: ListName,
  entries: readonly StoredSession[],
  kept: unknown[],
  gone: ReadonlySet<string>,
): { sessions: StoredSession[]; passedOver: Set<string> } {
  const keys = recordKeys(entries);
  const result = entries.filter((_, index) => !gone.has(recordName(list, keys[index])));
  const passedOver = new Set<string>();
  for (const raw of kept) {
    const session = decodeSession(list, raw);
    if (session === undefined || gone.has(recordName(list, session.id))) continue;
    const at = result.findIndex((entry) => entry.id === session.id);
    if (at < 0) result.push(session);
    else if (isFurtherAlong(list, session, result[at])) result[at] = session;
    else passedOver.add(session.id);
  }
  return { sessions: result, passedOver };
}

/**
 * A copy's summaries as far as they are records; the sanitiser reads what is laid in, but a copy
 * that is not one must not stop the start that lays it.
 */
function copiedSummaries(value: unknown): TrainingSummary[] {
  return Array.isArray(value) ? (value.filter(isRecord) as unknown as TrainingSummary[]) : [];
}

function laySummaries(
  stored: TrainingSummary[],
  changes: UnsavedChanges,
  dailyIds: ReadonlySet<string>,
): TrainingSummary[] {
  const before = new Map(
    copiedSummaries(changes.base.summaries).map((summary) => [summary.sessionId, summary]),
  );
  const after = copiedSummaries(changes.rest.summaries);
  const kept = new Set(after.map((summary) => summary.sessionId));
  let result = stored.filter(
    (summary) => kept.has(summary.sessionId) || !before.has(summary.sessionId),
  );
  for (const summary of after) {
    if (sameJson(before.get(summary.sessionId), summary) || !dailyIds.has(summary.sessionId))
      continue;
    result = [...result.filter((entry) => entry.sessionId !== summary.sessionId), summary];
  }
  return result;
}

/**
 * The remembered settings key by key (each dialog and each switch writes its own), a key of the
 * copy only where nobody changed it since; none when one of them is not a record.
 */
function layPreferences(
  stored: unknown,
  copied: unknown,
  base: unknown,
): Record<string, unknown> | undefined {
  if (!isRecord(stored) || !isRecord(copied) || (base !== undefined && !isRecord(base)))
    return undefined;
  const before: Record<string, unknown> = base ?? {};
  const laid: Record<string, unknown> = { ...stored };
  for (const key of new Set([...Object.keys(before), ...Object.keys(copied)])) {
    if (sameJson(copied[key], before[key]) || !sameJson(stored[key], before[key])) continue;
    if (copied[key] === undefined) delete laid[key];
    else laid[key] = copied[key];
  }
  return laid;
}

/**
 * The stored document with a copy laid in. `deleted` holds the record names of every session
 * deleted so far: none of them comes back.
 */
export function applyUnsavedChanges(
  document: AppState,
  changes: UnsavedChanges,
  deleted: ReadonlySet<string>,
): AppState {
  const gone = new Set([...deleted, ...changes.removed]);
  const { sessions, passedOver } = layList('sessions', document.sessions, changes.sessions, gone);
  const { sessions: intradaySessions } = layList(
    'intradaySessions',
    document.intradaySessions ?? [],
    changes.intradaySessions,
    gone,
  );
  const rest: Record<string, unknown> = { ...document };
  delete rest.sessions;
  delete rest.intradaySessions;
  for (const field of changes.fields) {
    if (field === 'summaries') continue;
    if (field === 'trainingPreferences') {
      const laid = layPreferences(rest[field], changes.rest[field], changes.base[field]);
      if (laid !== undefined) {
        rest[field] = laid;
        continue;
      }
    }
    if (!sameJson(rest[field], changes.base[field])) continue;
    if (changes.rest[field] === undefined) delete rest[field];
    else rest[field] = changes.rest[field];
  }
  if (changes.fields.includes('summaries')) {
    // A result goes with its copy of the session: where the stored copy was kept, so is its result.
    const dailyIds = new Set(
      sessions.map((session) => session.id).filter((id) => !passedOver.has(id)),
    );
    rest.summaries = laySummaries(document.summaries, changes, dailyIds);
  }
  return { ...(sanitizeRest(rest) as Partial<AppState>), sessions, intradaySessions } as AppState;
}
