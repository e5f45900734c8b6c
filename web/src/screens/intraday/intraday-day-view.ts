// What the screen shows of the current trading day, read from the session: the day's minutes, the
// ones revealed so far, the daily bars before the day, the previous close, the day's price limits,
// the average-price line and the day's trades. Each piece is its own function so the screen can
// keep every result's identity until its own inputs change.

import type { Trade } from '../../engine/daily-types';
import type { IntradaySession } from '../../engine/intraday-types';
import { limitDownPrice, limitUpPrice } from '../../engine/price-limits';
import { dayOfDate } from '../../market/date-text';
import type { Bar, Instrument } from '../../market/market-types';

export interface DayBars {
  /** The day's minutes, in series order. */
  bars: Bar[];
  /** Index of the day's first minute in the session's minute series; -1 without one. */
  firstIndex: number;
}

export function currentDayOf(session: IntradaySession): string {
  return session.tradingDates[session.currentDayIndex] ?? '';
}

/** The minutes of one day; the day is found by the first ten characters of each date. */
export function dayBarsOf(minuteBars: readonly Bar[], day: string): DayBars {
  const bars: Bar[] = [];
  let firstIndex = -1;
  minuteBars.forEach((bar, index) => {
    if (dayOfDate(bar.date) !== day) return;
    if (firstIndex < 0) firstIndex = index;
    bars.push(bar);
  });
  return { bars, firstIndex };
}

/** How many of the day's minutes are on screen: up to the current one, never fewer than one. */
export function revealedCountOf(day: DayBars, currentBarIndex: number): number {
  return Math.min(day.bars.length, Math.max(1, currentBarIndex - day.firstIndex + 1));
}

/** The daily bars strictly before the day: the day's own bar would tell how it ends. */
export function referenceBarsOf(dailyReferenceBars: readonly Bar[], day: string): Bar[] {
  return dailyReferenceBars.filter((bar) => dayOfDate(bar.date) < day);
}

/** The last reference close; without one the day's first open; without that 0. */
export function previousCloseOf(reference: readonly Bar[], revealed: readonly Bar[]): number {
  const last = reference[reference.length - 1];
  if (last !== undefined) return last.close;
  return revealed[0]?.open ?? 0;
}

export interface DayLimits {
  upper: number;
  lower: number;
}

export function dayLimitsOf(previousClose: number, instrument: Instrument, day: string): DayLimits {
  return {
    upper: limitUpPrice(previousClose, instrument.code, day, instrument.name),
    lower: limitDownPrice(previousClose, instrument.code, day, instrument.name),
  };
}

/**
 * The cumulative volume-weighted average of the closes, one value per bar. Where no volume has
 * traded yet there is nothing to weigh, and the bar's own close stands in.
 */
export function averagePrices(bars: readonly Bar[]): number[] {
  const averages: number[] = [];
  let amount = 0;
  let volume = 0;
  for (const bar of bars) {
    const weight = Number.isFinite(bar.volume) && bar.volume > 0 ? bar.volume : 0;
    amount += bar.close * weight;
    volume += weight;
    averages.push(volume === 0 ? bar.close : amount / volume);
  }
  return averages;
}

/** A stored trade without a date text belongs to no day. */
export function dayTradesOf(trades: readonly Trade[], day: string): Trade[] {
  return trades.filter((trade) => typeof trade.date === 'string' && trade.date.startsWith(day));
}
