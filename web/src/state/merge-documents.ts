// Two copies of the document that may each hold records the other lacks (the database and a copy
// left in local storage) become one without losing a session: sessions and summaries are joined
// by id, the more recently updated copy of a session wins, and everything else is the primary's.

import type { AppState } from './app-state';

interface Identified {
  id: string;
  updatedAt?: string;
}

function joinById<T extends Identified>(primary: readonly T[], secondary: readonly T[]): T[] {
  const joined = [...primary];
  const position = new Map(joined.map((entry, index) => [entry.id, index]));
  for (const entry of secondary) {
    const at = position.get(entry.id);
    if (at === undefined) {
      position.set(entry.id, joined.length);
      joined.push(entry);
    } else if ((entry.updatedAt ?? '') > (joined[at].updatedAt ?? '')) {
      joined[at] = entry;
    }
  }
  return joined;
}

export function mergeDocuments(primary: AppState, secondary: AppState): AppState {
  const summaries = [...primary.summaries];
  const bySession = new Map(summaries.map((summary, index) => [summary.sessionId, index]));
  for (const summary of secondary.summaries) {
    const at = bySession.get(summary.sessionId);
    if (at === undefined) {
      bySession.set(summary.sessionId, summaries.length);
      summaries.push(summary);
    } else if (summary.completedAt > summaries[at].completedAt) {
      summaries[at] = summary;
    }
  }
  return {
    ...primary,
    sessions: joinById(primary.sessions, secondary.sessions),
    intradaySessions: joinById(primary.intradaySessions, secondary.intradaySessions),
    summaries,
  };
}
