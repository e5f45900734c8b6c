// Intraday and limit-up sessions are stored with all of their bars. The screens and the dashboard
// read their lists and numbers without further checks, so an entry that lacks them is dropped here
// rather than failing a render later, and a number that would be NaN falls back to a sound value.

import { defaultIntradayConfig } from '../../engine/intraday-config';
import type { IntradaySession, IntradayTrainingConfig } from '../../engine/intraday-types';
import {
  overlayConfig,
  repairNumbers,
  sanitizeRecordList,
  sanitizeTradeList,
} from './sanitize-helpers';
import { headOf, type IntradaySessionHead } from './session-heads';
import { finiteOr, isRecord, toText } from './value-readers';

const REQUIRED_LISTS = [
  'minuteBars',
  'dailyReferenceBars',
  'tradingDates',
  'trades',
  'daySummaries',
] as const;

const SESSION_NUMBERS = [
  'currentDayIndex',
  'currentBarIndex',
  'cash',
  'longQuantity',
  'longAveragePrice',
  'todayBoughtQuantity',
  'initialQuantity',
  'initialPositionPrice',
  'initialCashAfterPosition',
  'dayStartEquity',
] as const;

/** Money fields fall back to the configured cash; counts, indices and prices to 0. */
const MONEY_NUMBERS = new Set<string>(['cash', 'initialCashAfterPosition', 'dayStartEquity']);

const PRICE_FIELDS = ['open', 'high', 'low', 'close'] as const;
const DAY_FIGURES = ['startEquity', 'endEquity', 'dailyPnl'] as const;
const DAY_OTHER_NUMBERS = ['relativeToHold', 'tradeCount'] as const;

export function sanitizeIntradaySessions(value: unknown): IntradaySession[] {
  if (!Array.isArray(value)) return [];
  return value.flatMap((entry) => sanitizeIntradaySession(entry) ?? []);
}

export function sanitizeIntradaySession(entry: unknown): IntradaySession | undefined {
  if (!isRecord(entry)) return undefined;
  if (typeof entry.id !== 'string' || entry.id.trim() === '') return undefined;
  if (!REQUIRED_LISTS.every((field) => Array.isArray(entry[field]))) return undefined;

  const config = overlayConfig<IntradayTrainingConfig>(defaultIntradayConfig, entry.config);
  const tradingDates = (entry.tradingDates as unknown[]).map((date) =>
    typeof date === 'string' ? date : toText(date),
  );
  const daySummaries = sanitizeDaySummaries(entry.daySummaries);
  const session = repairNumbers(entry, SESSION_NUMBERS, (field) => {
    if (field === 'dayStartEquity') return dayStart(entry, tradingDates, daySummaries, config);
    return MONEY_NUMBERS.has(field) ? config.initialCash : 0;
  });
  return {
    ...session,
    config,
    // The records name a session without a code "这条记录", but the screen reads the code as a text.
    instrumentCode:
      typeof entry.instrumentCode === 'string'
        ? entry.instrumentCode
        : toText(entry.instrumentCode),
    // Bars keep their positions: trades and the replay address them by index.
    minuteBars: (entry.minuteBars as unknown[]).map(sanitizeSessionBar),
    dailyReferenceBars: (entry.dailyReferenceBars as unknown[]).map(sanitizeSessionBar),
    tradingDates,
    trades: sanitizeTradeList(entry.trades),
    daySummaries,
    // The records show "--" for a session without them, so they are never made up; but they are
    // always texts.
    createdAt: typeof entry.createdAt === 'string' ? entry.createdAt : '',
    updatedAt: typeof entry.updatedAt === 'string' ? entry.updatedAt : '',
  } as unknown as IntradaySession;
}

/**
 * Where the current day started: where the day before it ended, since the day's result is counted
 * from there; the first day, or one whose day before has no summary, starts from the initial cash.
 */
function dayStart(
  entry: Record<string, unknown>,
  tradingDates: readonly string[],
  daySummaries: readonly Record<string, unknown>[],
  config: IntradayTrainingConfig,
): number {
  const dayBefore = tradingDates[finiteOr(entry.currentDayIndex, 0) - 1];
  const summary = daySummaries.find((day) => dayBefore !== undefined && day.date === dayBefore);
  return summary === undefined ? config.initialCash : (summary.endEquity as number);
}

/** A head read back from its record; the bulk it leaves out counts as empty while it is checked. */
export function sanitizeIntradayHead(entry: unknown): IntradaySessionHead | undefined {
  if (!isRecord(entry)) return undefined;
  const session = sanitizeIntradaySession({ ...entry, minuteBars: [], dailyReferenceBars: [] });
  if (session === undefined) return undefined;
  const head = headOf('intradaySessions', session);
  return { ...head, currentPrice: finiteOr(entry.currentPrice, session.initialPositionPrice) };
}

/**
 * A bar of a stored session, repaired in place of being dropped: a missing price takes the bar's
 * other prices (close first), a missing volume or amount 0; a bar without a date text gets an empty one.
 */
function sanitizeSessionBar(value: unknown): Record<string, unknown> {
  const bar = isRecord(value) ? value : {};
  const anyPrice = (record: Record<string, unknown>): number => {
    for (const field of ['close', 'open', 'high', 'low'] as const) {
      const price = record[field];
      if (typeof price === 'number' && Number.isFinite(price)) return price;
    }
    return 0;
  };
  let repaired = repairNumbers(bar, [...PRICE_FIELDS, 'volume'], (field, record) =>
    field === 'volume' ? 0 : anyPrice(record),
  );
  if (
    repaired.amount !== undefined &&
    !(typeof repaired.amount === 'number' && Number.isFinite(repaired.amount))
  ) {
    repaired = repairNumbers(repaired, ['amount'], () => 0);
  }
  if (typeof repaired.date !== 'string') repaired = { ...repaired, date: '' };
  return repaired;
}

/**
 * The summaries of the finished days. The records chart a day's end equity and count its result as
 * a win or not, so a figure read as 0 would show a total loss of the account that day: a missing
 * figure is read back from the other two (the result is the end less the start), and a summary
 * that lacks two of them no longer tells how its day went and is dropped. Nothing addresses
 * summaries by position; a day ended again replaces its summary by date.
 */
function sanitizeDaySummaries(value: unknown): Record<string, unknown>[] {
  const summaries: Record<string, unknown>[] = [];
  for (const summary of sanitizeRecordList<Record<string, unknown>>(value, DAY_OTHER_NUMBERS)) {
    const mended = mendDayFigures(summary);
    if (mended !== undefined) summaries.push(mended);
  }
  return summaries;
}

function mendDayFigures(summary: Record<string, unknown>): Record<string, unknown> | undefined {
  const start = finiteOr(summary.startEquity, Number.NaN);
  const end = finiteOr(summary.endEquity, Number.NaN);
  const pnl = finiteOr(summary.dailyPnl, Number.NaN);
  if ([start, end, pnl].filter(Number.isNaN).length > 1) return undefined;
  const figures: Record<string, number> = {
    startEquity: Number.isNaN(start) ? end - pnl : start,
    endEquity: Number.isNaN(end) ? start + pnl : end,
    dailyPnl: Number.isNaN(pnl) ? end - start : pnl,
  };
  return repairNumbers(summary, DAY_FIGURES, (field) => figures[field] ?? 0);
}
