// An intraday session's record holds its minute and reference bars, which never change while it
// is played: rewriting them on every minute step is most of what a step's save costs. So a step
// that leaves the bars as they were writes only the rest of the session (its tail) beside the
// head buckets; the record itself is rewritten with everything when the bars change, when the
// session's status changes (a day ends, the session ends) and after a number of tail writes, so
// it never trails far behind. Reading a session whole lays a tail over its record when the tail
// is the later of the two. Pure: no database here.

import { isRecord } from '../document/value-readers';

const tailPrefix = 'tail:';
/** Tail writes after which the record is written whole again. */
export const TAIL_WRITES_BEFORE_WHOLE = 40;
const BARS = ['minuteBars', 'dailyReferenceBars'] as const;

/** The document store's key of an intraday session's tail. */
export function tailKey(key: string): string {
  return `${tailPrefix}${key}`;
}

/** Whether the step from `before` to `after` left the bars (the same lists) and the status as they were. */
export function tailWillDo(before: unknown, after: unknown): boolean {
  if (!isRecord(before) || !isRecord(after)) return false;
  return (
    BARS.every((field) => Array.isArray(before[field]) && before[field] === after[field]) &&
    before.status === after.status
  );
}

export function tailOf(session: object): Record<string, unknown> {
  const tail: Record<string, unknown> = { ...session };
  for (const field of BARS) delete tail[field];
  return tail;
}

/** The record's value with the tail laid over it, when the tail was written after it. */
export function withTail(record: unknown, tail: unknown): unknown {
  if (!isRecord(record) || !isRecord(tail)) return record;
  const written = (value: unknown) => (typeof value === 'string' ? value : '');
  if (written(tail.updatedAt) < written(record.updatedAt)) return record;
  return { ...record, ...tailOf(tail) };
}
