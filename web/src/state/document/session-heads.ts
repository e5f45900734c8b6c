// A session as the page start reads it: only the fields the records, the analytics and the root
// read before a session is opened. The document holds a head for every session until it is opened;
// opening reads the session's own record, whose JSON keeps the whole session as it always did. A
// head is never written as a session record: the mark below (JSON leaves it out, spreads keep it)
// tells a head from a session.

import type { Trade, TrainingSession } from '../../engine/daily-types';
import { currentMinutePrice } from '../../engine/intraday-queries';
import type { IntradaySession } from '../../engine/intraday-types';

export const headMark: unique symbol = Symbol('session head');

/** What a daily head keeps: the rows and the analytics of the records, and where the session stands. */
const DAILY_HEAD_FIELDS = [
  'id',
  'instrumentCode',
  'config',
  'startIndex',
  'currentIndex',
  'endIndex',
  'status',
  'createdAt',
  'updatedAt',
] as const;

/** What an intraday head keeps: the rows and figures of the records, and where the session stands. */
const INTRADAY_HEAD_FIELDS = [
  'id',
  'instrumentCode',
  'config',
  'tradingDates',
  'currentDayIndex',
  'currentBarIndex',
  'cash',
  'longQuantity',
  'initialPositionPrice',
  'daySummaries',
  'status',
  'createdAt',
  'updatedAt',
  'eventDate',
  'limitUpPattern',
] as const;

export type DailySessionHead = Pick<TrainingSession, (typeof DAILY_HEAD_FIELDS)[number]> & {
  readonly [headMark]: true;
};

/** A head's sales: all the win rate of a session without finished days reads. */
export type HeadSale = Pick<Trade, 'action' | 'realizedPnl'>;

export type IntradaySessionHead = Pick<IntradaySession, (typeof INTRADAY_HEAD_FIELDS)[number]> & {
  readonly [headMark]: true;
  trades: HeadSale[];
  /** What the position is valued at: the close of the current minute (the base price without one). */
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

function pick(session: object, fields: readonly string[]): Record<string, unknown> {
  const source = session as Record<string, unknown>;
  const head: Record<string, unknown> = {};
  for (const field of fields) if (source[field] !== undefined) head[field] = source[field];
  return head;
}

/** The head of a whole session of either list; `list` says which. */
export function headOf(list: 'sessions', session: TrainingSession): DailySessionHead;
export function headOf(list: 'intradaySessions', session: IntradaySession): IntradaySessionHead;
export function headOf(
  list: 'sessions' | 'intradaySessions',
  session: TrainingSession | IntradaySession,
): DailySessionHead | IntradaySessionHead;
export function headOf(
  list: 'sessions' | 'intradaySessions',
  session: TrainingSession | IntradaySession,
): DailySessionHead | IntradaySessionHead {
  if (list === 'sessions')
    return { ...pick(session, DAILY_HEAD_FIELDS), [headMark]: true } as unknown as DailySessionHead;
  const intraday = session as IntradaySession;
  return {
    ...pick(intraday, INTRADAY_HEAD_FIELDS),
    trades: intraday.trades
      .filter((trade) => trade.action === 'SELL')
      .map(({ action, realizedPnl }) => ({ action, realizedPnl })),
    currentPrice: currentMinutePrice(intraday),
    [headMark]: true,
  } as unknown as IntradaySessionHead;
}

/** The daily session with this id, when the document holds it whole. */
export function wholeDaily(
  list: readonly StoredDailySession[],
  id: string | null,
): TrainingSession | undefined {
  const entry = id === null ? undefined : list.find((session) => session.id === id);
  return entry !== undefined && isWholeDaily(entry) ? entry : undefined;
}

export function wholeIntraday(
  list: readonly StoredIntradaySession[],
  id: string | null,
): IntradaySession | undefined {
  const entry = id === null ? undefined : list.find((session) => session.id === id);
  return entry !== undefined && isWholeIntraday(entry) ? entry : undefined;
}

/** The price an intraday session's position is valued at, from the session or from its head. */
export function valuationPrice(entry: StoredIntradaySession): number {
  const price = isWholeIntraday(entry) ? currentMinutePrice(entry) : entry.currentPrice;
  return Number.isFinite(price) ? price : 0;
}
