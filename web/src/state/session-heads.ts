// A session as the page start reads it: every field the records, the analytics and the root's
// choice of screen read, without the lists that grow with the session (a daily session's equity
// curve, trades and drawings; an intraday session's minute and reference bars). The document holds
// a head for every session until it is opened; opening reads the session's own record, whose JSON
// keeps the whole session as it always did. A head is never written as a session record: the mark
// below (JSON leaves it out, spreads keep it) tells a head from a session.

import type { TrainingSession } from '../engine/daily-types';
import { currentMinutePrice } from '../engine/intraday-queries';
import type { IntradaySession } from '../engine/intraday-types';

export const headMark: unique symbol = Symbol('session head');

const DAILY_BULK = ['trades', 'annotations', 'equityCurve'] as const;
const INTRADAY_BULK = ['minuteBars', 'dailyReferenceBars'] as const;

export type DailySessionHead = Omit<TrainingSession, (typeof DAILY_BULK)[number]> & { readonly [headMark]: true };

export type IntradaySessionHead = Omit<IntradaySession, (typeof INTRADAY_BULK)[number]> & {
  readonly [headMark]: true;
  /** What the session's position is valued at: the close of its current minute (the base price without one). */
  currentPrice: number;
};

/** A daily session as the document holds it: whole once opened, else its head. */
export type StoredDailySession = TrainingSession | DailySessionHead;
export type StoredIntradaySession = IntradaySession | IntradaySessionHead;
export type StoredSession = StoredDailySession | StoredIntradaySession;

export function isHead(entry: object): boolean {
  return headMark in entry;
}

export function isWholeDaily(entry: StoredDailySession): entry is TrainingSession {
  return !isHead(entry);
}

export function isWholeIntraday(entry: StoredIntradaySession): entry is IntradaySession {
  return !isHead(entry);
}

function without(session: object, fields: readonly string[]): Record<string, unknown> {
  const rest: Record<string, unknown> = { ...session };
  for (const field of fields) delete rest[field];
  return rest;
}

/** The head of a stored value of either list; `list` says which. */
export function headOf(list: 'sessions', session: TrainingSession): DailySessionHead;
export function headOf(list: 'intradaySessions', session: IntradaySession): IntradaySessionHead;
export function headOf(list: 'sessions' | 'intradaySessions', session: TrainingSession | IntradaySession): DailySessionHead | IntradaySessionHead;
export function headOf(list: 'sessions' | 'intradaySessions', session: TrainingSession | IntradaySession): DailySessionHead | IntradaySessionHead {
  if (list === 'sessions') return { ...without(session, DAILY_BULK), [headMark]: true } as unknown as DailySessionHead;
  const intraday = session as IntradaySession;
  return {
    ...without(intraday, INTRADAY_BULK),
    currentPrice: currentMinutePrice(intraday),
    [headMark]: true,
  } as unknown as IntradaySessionHead;
}

/** The daily session with this id, when the document holds it whole. */
export function wholeDaily(list: readonly StoredDailySession[], id: string | null): TrainingSession | undefined {
  const entry = id === null ? undefined : list.find((session) => session.id === id);
  return entry !== undefined && isWholeDaily(entry) ? entry : undefined;
}

export function wholeIntraday(list: readonly StoredIntradaySession[], id: string | null): IntradaySession | undefined {
  const entry = id === null ? undefined : list.find((session) => session.id === id);
  return entry !== undefined && isWholeIntraday(entry) ? entry : undefined;
}

/** The price an intraday session's position is valued at, from the session or from its head. */
export function valuationPrice(entry: StoredIntradaySession): number {
  const price = isWholeIntraday(entry) ? currentMinutePrice(entry) : entry.currentPrice;
  return Number.isFinite(price) ? price : 0;
}
