// What the app root derives from its state on every render (memoised by the hooks): the merged
// instrument list, the bar series by code, the available date range and a session's instrument.

import type { Bar, Instrument } from '../market/market-types';
import { dayOfDate, earliestMarketDate, utcDayOf } from '../market/date-text';

/** The service's list, then the imported instruments; a later entry of a code replaces the earlier in place. */
export function mergeInstruments(
  server: readonly Instrument[],
  imported: readonly Instrument[],
): Instrument[] {
  const merged: Instrument[] = [];
  const position = new Map<string, number>();
  for (const instrument of [...server, ...imported]) {
    const at = position.get(instrument.code);
    if (at === undefined) {
      position.set(instrument.code, merged.length);
      merged.push(instrument);
    } else {
      merged[at] = instrument;
    }
  }
  return merged;
}

/** The fetched series with the imported ones laid over them. */
export function allBarsOf(
  fetched: ReadonlyMap<string, Bar[]>,
  imported: Readonly<Record<string, Bar[]>>,
): ReadonlyMap<string, Bar[]> {
  const all = new Map(fetched);
  for (const [code, bars] of Object.entries(imported)) all.set(code, bars);
  return all;
}

export interface AvailableRange {
  start: string;
  end: string;
}

/** From the market's first day to the latest first-or-last bar day in memory, else today. */
export function availableRangeOf(
  allBars: ReadonlyMap<string, readonly Bar[]>,
  now: number,
): AvailableRange {
  let end = '';
  for (const bars of allBars.values()) {
    if (bars.length === 0) continue;
    for (const day of [dayOfDate(bars[0].date), dayOfDate(bars[bars.length - 1].date)])
      if (day > end) end = day;
  }
  return { start: earliestMarketDate, end: end === '' ? utcDayOf(now) : end };
}

/** The instrument of a session's code, or a placeholder when the list has none. */
export function screenInstrument(instruments: readonly Instrument[], code: string): Instrument {
  return (
    instruments.find((instrument) => instrument.code === code) ?? {
      code,
      name: `股票${code}`,
      market: code.startsWith('6') ? 'SH' : 'SZ',
      industry: '未知',
      listedDate: '2010-01-01',
      status: 'listed',
    }
  );
}
