import { ApiError, incompleteReplyMessage } from './api-error';
import { apiRequest } from './api-request';
import { checkedBars, checkedInstruments } from './market-reply-checks';
import { oncePerDateInOrder } from '../market/day-order';
import type { Bar, Instrument } from '../market/market-types';
import type { BarRequestPeriod } from './service-types';

export async function fetchInstruments(): Promise<Instrument[]> {
  const reply = await apiRequest<{ items?: unknown }>('/api/market/instruments');
  return checkedInstruments(listField(reply, 'items'));
}

/**
 * Forward-adjusted bars of one instrument from `start` to `end`, both days included, in ascending
 * date order (callers address daily bars by position, and tell real minute bars by neighbours one
 * minute apart). A reply that lists its days or minutes out of order, or one of them twice, is put
 * in order with each once.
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
  return oncePerDateInOrder(checkedBars(listField(reply, 'bars'), period));
}

function listField(reply: unknown, field: string): unknown[] {
  const value =
    typeof reply === 'object' && reply !== null
      ? (reply as Record<string, unknown>)[field]
      : undefined;
  if (!Array.isArray(value)) throw new ApiError(incompleteReplyMessage);
  return value;
}
