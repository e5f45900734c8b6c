// Two windows of one profile write the same records. A window keeps what it last read or wrote of
// every record (the base); when another window's writes come in (a finished session, a deletion, a
// setting), they are laid into the window's latest document without undoing what the window changed
// itself since:
//   - a record only the other window changed is taken over; one both changed goes to the copy that
//     is further along (a finished session beats a running one, a later bar an earlier one; on a
//     tie the copy already written wins), so neither an older position nor a lost result can win;
//   - a deletion by either window stays: a deleted session is never brought back, nor its result;
//   - each field of the rest of the document is taken from whichever window changed it (the
//     remembered dialog settings and switches key by key), and the summaries are joined session by
//     session, each session's result going with the copy of the session that was kept.
// Pure: no database here.

import type { TrainingSummary } from '../../engine/daily-types';
import type { AppState } from '../document/app-state';
import {
  LIST_NAMES,
  orderOf,
  recordKeys,
  recordName,
  restOf,
  type ListName,
  type SavedRecords,
  type StoredMeta,
} from './document-records';
import { isHead, type StoredSession } from '../document/session-heads';
import { sameJson } from '../document/same-json';
import { isRecord } from '../document/value-readers';

export interface ExternalRecords {
  /** The document record as it stands now, when another window wrote it. */
  meta?: StoredMeta;
  /** Records another window wrote, by list and key: the value now stored (whole or a head), or null when deleted. */
  sessions: ReadonlyMap<string, StoredSession | null>;
  intradaySessions: ReadonlyMap<string, StoredSession | null>;
  /**
   * The database was made anew under the page: the base no longer stands for anything stored, and a
   * head whose record went with the old database cannot be kept.
   */
  reset?: boolean;
}

export function noExternalRecords(): ExternalRecords {
  return { sessions: new Map(), intradaySessions: new Map() };
}

export function hasExternalRecords(external: ExternalRecords): boolean {
  return (
    external.reset === true ||
    external.meta !== undefined ||
    external.sessions.size > 0 ||
    external.intradaySessions.size > 0
  );
}

type Progress = (number | string)[];

/** How far a session has come; sessions only ever move forward. */
function progressOf(list: ListName, entry: StoredSession): Progress {
  const updated = typeof entry.updatedAt === 'string' ? entry.updatedAt : '';
  const completed = entry.status === 'completed' ? 1 : 0;
  if (list === 'sessions') {
    const daily = entry as { currentIndex: number };
    return [completed, daily.currentIndex, updated];
  }
  const intraday = entry as { currentDayIndex: number; currentBarIndex: number; status: string };
  return [
    completed,
    intraday.currentDayIndex,
    intraday.status === 'day-ended' ? 1 : 0,
    intraday.currentBarIndex,
    updated,
  ];
}

/** Whether `a` has come further than `b` (another copy of the same session). */
export function isFurtherAlong(list: ListName, a: StoredSession, b: StoredSession): boolean {
  const left = progressOf(list, a);
  const right = progressOf(list, b);
  for (let index = 0; index < left.length; index += 1) {
    if (left[index] > right[index]) return true;
    if (left[index] < right[index]) return false;
  }
  return false;
}

function rebaseList(
  list: ListName,
  entries: readonly StoredSession[],
  base: SavedRecords,
  external: ExternalRecords,
): StoredSession[] {
  const docKeys = recordKeys(entries);
  const local = new Map(docKeys.map((key, index) => [key, entries[index]]));
  const known = list === 'sessions' ? base.sessions : base.intradaySessions;
  const changes = list === 'sessions' ? external.sessions : external.intradaySessions;
  const theirOrder = external.meta ? orderOf(external.meta, list) : orderOf(base.meta, list);
  const removed = new Set(external.meta?.removed ?? []);
  const deletedHere = (key: string) => known.has(key) && !local.has(key);

  const keys = theirOrder.filter((key) => !deletedHere(key));
  const listed = new Set(theirOrder);
  for (const key of docKeys) {
    // Known before and gone from the other window's order: the other window deleted it.
    if (!listed.has(key) && !known.has(key) && !removed.has(recordName(list, key))) keys.push(key);
  }

  const result: StoredSession[] = [];
  for (const key of new Set(keys)) {
    const mine = local.get(key);
    const theirs = changes.get(key);
    if (theirs === null) continue;
    let value: StoredSession | undefined;
    if (theirs === undefined)
      value = mine ?? (external.reset ? undefined : (known.get(key) as StoredSession | undefined));
    else if (mine === undefined || mine === known.get(key)) value = theirs;
    else value = isFurtherAlong(list, mine, theirs) ? mine : theirs;
    if (value === undefined) continue;
    if (external.reset && isHead(value) && theirs === undefined) continue;
    result.push(value);
  }
  return result;
}

function summariesOf(rest: Record<string, unknown>): TrainingSummary[] {
  return Array.isArray(rest.summaries) ? (rest.summaries as TrainingSummary[]) : [];
}

/**
 * The other window's summaries with this window's own additions, replacements and removals laid
 * over them, but for the sessions whose other copy was kept (`yielded`): their result is theirs.
 */
function rebaseSummaries(
  base: TrainingSummary[],
  mine: TrainingSummary[],
  theirs: TrainingSummary[],
  yielded: ReadonlySet<string>,
): TrainingSummary[] {
  const before = new Map(base.map((summary) => [summary.sessionId, summary]));
  const kept = new Set(mine.map((summary) => summary.sessionId));
  const ownChanges = mine.filter(
    (summary) => before.get(summary.sessionId) !== summary && !yielded.has(summary.sessionId),
  );
  const changedHere = new Set(ownChanges.map((summary) => summary.sessionId));
  const result = theirs.filter(
    (summary) =>
      !changedHere.has(summary.sessionId) &&
      (kept.has(summary.sessionId) || !before.has(summary.sessionId)),
  );
  return [...result, ...ownChanges];
}

/**
 * The remembered settings key by key: each dialog and each switch writes its own key, so one
 * window's dialog and the other's switch are both kept.
 */
function rebasePreferences(base: unknown, mine: unknown, theirs: unknown): unknown {
  if (!isRecord(mine) || !isRecord(theirs) || (base !== undefined && !isRecord(base))) return mine;
  const before: Record<string, unknown> = base ?? {};
  const merged: Record<string, unknown> = { ...theirs };
  for (const key of new Set([...Object.keys(before), ...Object.keys(mine)])) {
    if (sameJson(mine[key], before[key])) continue;
    if (mine[key] === undefined) delete merged[key];
    else merged[key] = mine[key];
  }
  return sameJson(merged, theirs) ? theirs : merged;
}

/**
 * Each field from the window that changed it. Where the value is the other window's (or says the
 * same), it is the very object the base now holds, so nothing is taken for a change of this window
 * and written back (which would set the windows answering each other for ever).
 */
function rebaseRest(
  base: Record<string, unknown>,
  mine: Record<string, unknown>,
  theirs: Record<string, unknown>,
  yielded: ReadonlySet<string>,
): Record<string, unknown> {
  const rest: Record<string, unknown> = {};
  for (const field of new Set([
    ...Object.keys(base),
    ...Object.keys(mine),
    ...Object.keys(theirs),
  ])) {
    let value: unknown;
    if (field === 'summaries') {
      const merged = rebaseSummaries(
        summariesOf(base),
        summariesOf(mine),
        summariesOf(theirs),
        yielded,
      );
      const theirList = summariesOf(theirs);
      value =
        merged.length === theirList.length &&
        merged.every((entry, index) => entry === theirList[index])
          ? theirs.summaries
          : merged;
    } else if (mine[field] === base[field] || sameJson(mine[field], theirs[field])) {
      value = theirs[field];
    } else {
      value =
        field === 'trainingPreferences'
          ? rebasePreferences(base[field], mine[field], theirs[field])
          : mine[field];
    }
    if (value !== undefined) rest[field] = value;
  }
  return rest;
}

/**
 * The daily sessions changed here whose other window's copy was kept (it had come further): the
 * result this window wrote for its own copy goes with that copy.
 */
function yieldedHere(
  document: AppState,
  base: SavedRecords,
  external: ExternalRecords,
  kept: readonly StoredSession[],
): Set<string> {
  const keys = recordKeys(document.sessions);
  const local = new Map(keys.map((key, index) => [key, document.sessions[index]]));
  const taken = new Set(kept);
  const yielded = new Set<string>();
  for (const [key, theirs] of external.sessions) {
    const mine = local.get(key);
    if (
      theirs !== null &&
      mine !== undefined &&
      mine !== base.sessions.get(key) &&
      taken.has(theirs)
    )
      yielded.add(key);
  }
  return yielded;
}

/**
 * The document with another window's writes laid in (see the top of this file). Answers the same
 * object when nothing it holds changes.
 */
export function rebaseDocument(
  document: AppState,
  base: SavedRecords,
  external: ExternalRecords,
): AppState {
  if (!hasExternalRecords(external)) return document;
  const lists = {
    sessions: rebaseList('sessions', document.sessions, base, external),
    intradaySessions: rebaseList(
      'intradaySessions',
      document.intradaySessions ?? [],
      base,
      external,
    ),
  };
  const mine = restOf(document);
  let rest = external.meta
    ? rebaseRest(
        base.meta.rest,
        mine,
        external.meta.rest,
        yieldedHere(document, base, external, lists.sessions),
      )
    : mine;
  const gone = new Set([...(external.meta?.removed ?? [])]);
  // A result the other window wrote before it heard of a deletion here goes with the session.
  const dailyHere = new Set(recordKeys(document.sessions));
  const ownResults = new Set(summariesOf(mine).map((summary) => summary.sessionId));
  const deletedHere = (id: string) =>
    base.sessions.has(id) && !dailyHere.has(id) && !ownResults.has(id);
  // A database made anew keeps no head whose record went with the old one: its result goes too.
  const keptDaily = new Set(recordKeys(lists.sessions));
  const lostWithDatabase = (id: string) =>
    external.reset === true && dailyHere.has(id) && !keptDaily.has(id);
  const summaries = summariesOf(rest);
  const orphaned = summaries.filter(
    (summary) =>
      gone.has(recordName('sessions', summary.sessionId)) ||
      deletedHere(summary.sessionId) ||
      lostWithDatabase(summary.sessionId),
  );
  if (orphaned.length > 0)
    rest = { ...rest, summaries: summaries.filter((summary) => !orphaned.includes(summary)) };

  const unchanged =
    LIST_NAMES.every((list) => {
      const before = (document[list] ?? []) as readonly StoredSession[];
      const after = lists[list];
      return (
        before.length === after.length && before.every((entry, index) => entry === after[index])
      );
    }) &&
    Object.keys(rest).length === Object.keys(mine).length &&
    Object.keys(rest).every((field) => rest[field] === mine[field]);
  if (unchanged) return document;
  return { ...(rest as Partial<AppState>), ...lists } as AppState;
}

/** The base once another window's writes are known: what the records now hold. */
export function baseAfter(base: SavedRecords, external: ExternalRecords): SavedRecords {
  const apply = (
    known: ReadonlyMap<string, unknown>,
    changes: ReadonlyMap<string, StoredSession | null>,
  ) => {
    const next = new Map(external.reset ? [] : known);
    for (const [key, value] of changes) {
      if (value === null) next.delete(key);
      else next.set(key, value);
    }
    return next;
  };
  return {
    meta: external.meta ?? base.meta,
    sessions: apply(base.sessions, external.sessions),
    intradaySessions: apply(base.intradaySessions, external.intradaySessions),
  };
}
