// What the delete confirmation names and which stored list it deletes from.

import { dayOfDate } from '../../market/date-text';
import type { RecordSources } from './record-rows';

export interface DeleteTarget {
  id: string;
  /** The intraday list when the id was found there, else the double-blind list. */
  list: 'daily' | 'intraday';
  /** The instrument's name, else the session's code, else "这条记录". */
  subject: string;
  /** The first ten characters of `createdAt`; undefined when the session has none. */
  date: string | undefined;
}

export function deleteTarget(id: string, sources: RecordSources): DeleteTarget {
  const intraday = sources.intradaySessions.find((session) => session.id === id);
  const session = sources.sessions.find((entry) => entry.id === id) ?? intraday;
  const code = session?.instrumentCode;
  const name =
    code === undefined
      ? undefined
      : sources.instruments.find((instrument) => instrument.code === code)?.name;
  const createdAt = session?.createdAt;
  return {
    id,
    list: intraday === undefined ? 'daily' : 'intraday',
    subject: name || code || '这条记录',
    date: typeof createdAt === 'string' && createdAt !== '' ? dayOfDate(createdAt) : undefined,
  };
}
