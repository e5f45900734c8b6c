// Two copies of the document that may each hold records the other lacks become one without losing
// a session: the database's copy and a later one left in local storage (changes written there as
// the page went away before the database committed them, or a whole document kept there while the
// database could not be opened). Sessions and summaries are joined by id, the more recently
// updated copy of a session wins, and the later copy's other fields win where they say something:
// a copy kept while the database could not be opened began as the empty document, so a field it
// holds as the empty document does (no imports, the default colours) was never set there.

import type { AppState } from '../document/app-state';
import { createEmptyAppState } from '../document/app-state';
import { sanitizeAppState } from '../document/sanitize-app-state';
import { sameJson } from '../document/same-json';

/** The fields of a document that was never changed, as it reads back. */
const unsetFields: Readonly<Record<string, unknown>> = {
  ...sanitizeAppState(createEmptyAppState()),
};

interface Identified {
  id: string;
  updatedAt?: string;
}

function joinById<T extends Identified>(earlier: readonly T[], later: readonly T[]): T[] {
  const joined = [...earlier];
  const position = new Map(joined.map((entry, index) => [entry.id, index]));
  for (const entry of later) {
    const at = position.get(entry.id);
    if (at === undefined) {
      position.set(entry.id, joined.length);
      joined.push(entry);
    } else if ((entry.updatedAt ?? '') >= (joined[at].updatedAt ?? '')) {
      joined[at] = entry;
    }
  }
  return joined;
}

/** `later` was written after `earlier`; it may hold only some of the sessions. */
export function mergeDocuments(earlier: AppState, later: AppState): AppState {
  const summaries = [...earlier.summaries];
  const bySession = new Map(summaries.map((summary, index) => [summary.sessionId, index]));
  for (const summary of later.summaries) {
    const at = bySession.get(summary.sessionId);
    if (at === undefined) {
      bySession.set(summary.sessionId, summaries.length);
      summaries.push(summary);
    } else if (summary.completedAt >= summaries[at].completedAt) {
      summaries[at] = summary;
    }
  }
  const rest: Record<string, unknown> = { ...earlier };
  for (const [field, value] of Object.entries(later)) {
    if (!(field in unsetFields) || !sameJson(value, unsetFields[field])) rest[field] = value;
  }
  return {
    ...(rest as unknown as AppState),
    sessions: joinById(earlier.sessions, later.sessions),
    intradaySessions: joinById(earlier.intradaySessions, later.intradaySessions),
    summaries,
  };
}
