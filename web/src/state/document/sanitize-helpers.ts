// Repairs shared by the sanitisers for records the engines made and the screens read: entries of
// the wrong kind are dropped and numbers that would turn into NaN are replaced, while every entry
// that is already sound is passed on untouched (same object, no copy).

import { finiteOr, isRecord } from './value-readers';

/**
 * Entries that are not objects are dropped; a listed numeric field that does not hold a finite
 * number (null is what NaN and Infinity become in JSON) reads as 0.
 */
export function sanitizeRecordList<T = Record<string, unknown>>(
  value: unknown,
  numericFields: readonly string[],
): T[] {
  if (!Array.isArray(value)) return [];
  const records: Record<string, unknown>[] = [];
  for (const entry of value) {
    if (!isRecord(entry)) continue;
    records.push(repairNumbers(entry, numericFields, () => 0));
  }
  // The listed numbers are what the engines compute with; the rest of each record is theirs as stored.
  return records as unknown as T[];
}

const TRADE_NUMBERS = ['barIndex', 'price', 'quantity', 'fee', 'realizedPnl'] as const;

/**
 * The trades of a daily or an intraday session, as a record list; a trade whose date is not a text
 * gets an empty one, as a session's bar does, since the trade lists and the day ends read a text
 * there.
 */
export function sanitizeTradeList<T>(value: unknown): T[] {
  return sanitizeRecordList<Record<string, unknown>>(value, TRADE_NUMBERS).map((trade) =>
    typeof trade.date === 'string' ? trade : { ...trade, date: '' },
  ) as unknown as T[];
}

/** The record itself when every listed field is a finite number, else a repaired copy. */
export function repairNumbers(
  record: Record<string, unknown>,
  fields: readonly string[],
  fallback: (field: string, record: Record<string, unknown>) => number,
): Record<string, unknown> {
  let repaired: Record<string, unknown> | undefined;
  for (const field of fields) {
    const value = record[field];
    if (typeof value === 'number' && Number.isFinite(value)) continue;
    repaired ??= { ...record };
    repaired[field] = finiteOr(value, fallback(field, record));
  }
  return repaired ?? record;
}

/**
 * A configuration: the defaults with the stored keys laid over them. A numeric key that does not hold
 * a finite number keeps its default, so no NaN reaches the accounting.
 */
export function overlayConfig<T extends object>(defaults: Readonly<T>, value: unknown): T {
  const config: Record<string, unknown> = { ...defaults, ...(isRecord(value) ? value : {}) };
  for (const [key, fallback] of Object.entries(defaults)) {
    if (typeof fallback === 'number') config[key] = finiteOr(config[key], fallback);
  }
  return config as T;
}
