// The records' clock: one small record that every write of any window advances inside its own
// transaction, with the names of the records it wrote. A window remembers the revision it has seen;
// the clock then tells, in one read, whether another window wrote since and which records, so a
// write never lands on a record changed behind its back, and a window catches up without reading
// every head. The epoch changes when the database is created anew (deleted under a running page).
// Pure: no database here.

import { isRecord } from '../document/value-readers';

export interface RecordClock {
  epoch: string;
  rev: number;
  /** The latest writes, oldest first, each with the records it wrote. */
  log: { rev: number; names: string[] }[];
}

/** Enough writes to cover a window that checks every few seconds while another one autoplays. */
export const CLOCK_LOG_LENGTH = 120;

/** What a window has seen of the clock: nothing yet (a database without a clock), or an epoch and a revision. */
export interface SeenClock {
  epoch: string | undefined;
  rev: number;
}

export function readClock(value: unknown): RecordClock | undefined {
  if (!isRecord(value) || typeof value.epoch !== 'string' || !Number.isSafeInteger(value.rev))
    return undefined;
  const log = Array.isArray(value.log)
    ? value.log.flatMap((entry) =>
        isRecord(entry) && Number.isSafeInteger(entry.rev) && Array.isArray(entry.names)
          ? [
              {
                rev: entry.rev as number,
                names: entry.names.filter((name): name is string => typeof name === 'string'),
              },
            ]
          : [],
      )
    : [];
  return { epoch: value.epoch, rev: value.rev as number, log };
}

/** The clock after one more write of `names`; a database without a clock starts one. */
export function advanceClock(
  clock: RecordClock | undefined,
  names: readonly string[],
  newEpoch: () => string,
): RecordClock {
  const base = clock ?? { epoch: newEpoch(), rev: 0, log: [] };
  const rev = base.rev + 1;
  return {
    epoch: base.epoch,
    rev,
    log: [...base.log, { rev, names: [...names] }].slice(-CLOCK_LOG_LENGTH),
  };
}

/**
 * The names of the records written since the seen revision by anyone but the given revisions (the
 * reader's own writes); `unknown` when the log no longer reaches back that far or the database is
 * not the one seen (deleted and made anew).
 */
export function changesSince(
  clock: RecordClock | undefined,
  seen: SeenClock,
  own: ReadonlySet<number> = new Set(),
): Set<string> | 'unknown' {
  if (clock === undefined) return seen.epoch === undefined ? new Set() : 'unknown';
  if (clock.epoch !== seen.epoch) return 'unknown';
  if (clock.rev === seen.rev) return new Set();
  if (clock.rev < seen.rev) return 'unknown';
  const oldest = clock.log[0]?.rev;
  if (oldest === undefined || oldest > seen.rev + 1) return 'unknown';
  const names = new Set<string>();
  for (const entry of clock.log) {
    if (entry.rev > seen.rev && !own.has(entry.rev))
      for (const name of entry.names) names.add(name);
  }
  return names;
}
