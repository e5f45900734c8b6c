import { ApiError, incompleteReplyMessage } from './api-error';
import { apiRequest } from './api-request';
import { checkedBars, checkedInstruments } from './market-reply-checks';
import { oncePerDayInOrder } from '../market/day-order';
import type { Bar, Instrument } from '../market/market-types';
import type { BarRequestPeriod } from './service-types';

export async function fetchInstruments(): Promise<Instrument[]> {
  const reply = await apiRequest<{ items?: unknown }>('/api/market/instruments');
  return checkedInstruments(listField(reply, 'items'));
}

/**
 * Forward-adjusted bars of one instrument from `start` to `end`, both days included, in ascending
 * date order (callers address daily bars by position and rely on that order). A daily reply that
 * lists its days out of order or a day twice is put in order with each day once (the training
 * engines order minute bars and keep each minute once themselves).
 */
export async function fetchBars(
  code: string,
  period: BarRequestPeriod,
  start: string,
  end: string,
): Promise<Bar[]> {
  const query = new URLSearchParams([
    ['code', code],
    ['period', period],
    ['start', start],
    ['end', end],
    ['adjust', 'forward'],
  ]);
  const reply = await apiRequest(`/api/market/bars?${query.toString()}`);
  const bars = checkedBars(listField(reply, 'bars'), period);
  return period === 'day' ? oncePerDayInOrder(bars) : bars;
}

function listField(reply: unknown, field: string): unknown[] {
  const value =
    typeof reply === 'object' && reply !== null
      ? (reply as Record<string, unknown>)[field]
      : undefined;
  if (!Array.isArray(value)) throw new ApiError(incompleteReplyMessage);
  return value;
}
