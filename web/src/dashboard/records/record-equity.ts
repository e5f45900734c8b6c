// What an intraday or limit-up record is worth: cash plus the shares at the close of the current
// minute (the base position's price without one), from the session or from its head alike.

import { valuationPrice, type StoredIntradaySession } from '../../state/document/session-heads';

export function recordEquity(entry: StoredIntradaySession): number {
  return entry.cash + entry.longQuantity * valuationPrice(entry);
}

/** The equity against the initial cash, in percent. */
export function recordReturn(entry: StoredIntradaySession): number {
  return (recordEquity(entry) / Math.max(1, entry.config.initialCash) - 1) * 100;
}
