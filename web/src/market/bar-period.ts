/**
 * Display periods: turning a bar list (daily bars, or bars stamped with a time of day) into the
 * bars of one display period. Every output bar carries the range of input bars it was made from,
 * because trades, drawings and the training start are kept as indices into the input list.
 *
 * Pure functions: inputs are never changed, results are new lists.
 *
 * Incremental use (what the chart does on every replay step):
 *
 *   const resampler = createResampler('week');
 *   const bars = resampler.update(revealedBars); // first call: full computation
 *   const more = resampler.update(revealedBarsPlusOne); // extends, O(new bars)
 *
 * `update` extends the previous result when the new input starts with the previous input (checked
 * cheaply: same length-or-longer, first and last previously seen bars equal by value); any other
 * input is recomputed from scratch. The result is always identical to `aggregateBars(bars, period)`.
 * The returned array belongs to the resampler: it stays valid and unchanged until the next
 * `update`, which may append to it or replace its last element (never mutating a bar object it
 * has handed out). Treat it as read-only; copy it to keep a snapshot.
 */
import type { Bar } from './market-types';
import type { PeriodBar, SourceRange } from './period-bar';
import { dayOfDate, utcDayOf } from './date-text';
import { copyWithRange, extraKeys } from './bar-copy';
import { synthesizeDay, synthesizeIntradayBars, synthesizeMergedBars } from './synthetic-intraday';

export type BarPeriod =
  | 'minute1'
  | 'minute5'
  | 'minute15'
  | 'minute30'
  | 'minute60'
  | 'day'
  | 'week'
  | 'month'
  | 'quarter'
  | 'year';

export const barPeriods: readonly BarPeriod[] = [
  'minute1',
  'minute5',
  'minute15',
  'minute30',
  'minute60',
  'day',
  'week',
  'month',
  'quarter',
  'year',
];

/** Lengths in minutes of the minute periods. */
const minuteLengths: Partial<Record<BarPeriod, number>> = {
  minute1: 1,
  minute5: 5,
  minute15: 15,
  minute30: 30,
  minute60: 60,
};

export function minutePeriodLength(period: BarPeriod): number | undefined {
  return minuteLengths[period];
}

export function isMinutePeriod(period: BarPeriod): boolean {
  return minuteLengths[period] !== undefined;
}

function pad2(value: number): string {
  return value < 10 ? `0${value}` : String(value);
}

const MINUTE_STAMP = /^(\d{4})-(\d{2})-(\d{2})[T\s](\d{1,2}):(\d{2})/;
const INTRADAY_STAMP = /^\d{4}-\d{2}-\d{2}[T\s]\d{1,2}:\d{2}/;
const CALENDAR_DATE = /^(\d{4})-(\d{2})-(\d{2})/;
const DAY_MS = 86_400_000;

/**
 * The bucket a bar date belongs to at a period; equal keys share a bucket. Minute buckets are
 * named by their end time on the clock, so (e − L, e] minutes form the bucket ending at e.
 * A date that cannot be read as a calendar date is its own key, so it merges only with an equal one.
 */
export function periodBucketKey(date: string, period: BarPeriod): string {
  const minutes = minuteLengths[period];
  if (minutes !== undefined) {
    const match = MINUTE_STAMP.exec(date);
    if (match === null) return date;
    const [, year, month, day, hour, minute] = match;
    const m = Number(hour) * 60 + Number(minute);
    const end = Math.ceil(m / minutes) * minutes;
    return `${year}-${month}-${day} ${pad2(Math.floor(end / 60))}:${pad2(end % 60)}`;
  }
  if (period === 'day') return dayOfDate(date);
  const match = CALENDAR_DATE.exec(date);
  if (match === null) return date;
  const year = Number(match[1]);
  const month = Number(match[2]);
  switch (period) {
    case 'month':
      return `${year}-${month}`;
    case 'quarter':
      return `${year}-Q${Math.floor((month - 1) / 3) + 1}`;
    case 'year':
      return String(year);
    case 'week': {
      const days = Math.floor(Date.UTC(year, month - 1, Number(match[3])) / DAY_MS);
      // 1970-01-01 was a Thursday: (days + 3) mod 7 counts days since Monday.
      const sinceMonday = (((days + 3) % 7) + 7) % 7;
      return utcDayOf((days - sinceMonday) * DAY_MS);
    }
    default:
      return date;
  }
}

/** Whether a bar's date carries a time of day after its calendar date. */
export function isIntradayStamp(date: string): boolean {
  return INTRADAY_STAMP.test(date);
}

/** True when at least one bar's date, from index `from` on, carries a time of day. */
export function hasIntradayTimestamps(bars: readonly Bar[], from = 0): boolean {
  for (let i = from; i < bars.length; i++) {
    if (INTRADAY_STAMP.test(bars[i].date)) return true;
  }
  return false;
}

/** One bar per run of consecutive input bars with equal bucket keys; expects ascending time. */
export function mergeBarsByBucket<T extends Bar>(
  bars: readonly T[],
  period: BarPeriod,
): PeriodBar<T>[] {
  const out: PeriodBar<T>[] = [];
  mergeInto(bars, 0, period, out, false);
  return out;
}

/**
 * Folds bars[from..] into `out`. When `lastIsShared`, the last element of `out` has already been
 * handed to a caller, so it is copied before it is first folded into.
 */
function mergeInto<T extends Bar>(
  bars: readonly T[],
  from: number,
  period: BarPeriod,
  out: PeriodBar<T>[],
  lastIsShared: boolean,
): void {
  let shared = lastIsShared;
  let lastKey = out.length > 0 ? periodBucketKey(out[out.length - 1].date, period) : undefined;
  for (let i = from; i < bars.length; i++) {
    const bar = bars[i];
    const own = bar as T & Partial<SourceRange>;
    const start = typeof own.sourceStartIndex === 'number' ? own.sourceStartIndex : i;
    const end = typeof own.sourceEndIndex === 'number' ? own.sourceEndIndex : i;
    const key = periodBucketKey(bar.date, period);
    if (key !== lastKey) {
      out.push(copyWithRange(bar, extraKeys(bar, false), start, end));
      lastKey = key;
      shared = false;
      continue;
    }
    let target = out[out.length - 1];
    if (shared) {
      target = copyWithRange(
        target,
        extraKeys(target, false),
        target.sourceStartIndex,
        target.sourceEndIndex,
      );
      out[out.length - 1] = target;
      shared = false;
    }
    target.high = Math.max(target.high, bar.high);
    target.low = Math.min(target.low, bar.low);
    target.close = bar.close;
    target.volume = target.volume + bar.volume;
    target.amount = (target.amount ?? 0) + (bar.amount ?? 0);
    target.date = bar.date;
    target.sourceEndIndex = end;
  }
}

/** The bars of a display period: the one entry point the chart uses. */
export function aggregateBars<T extends Bar>(
  bars: readonly T[],
  period: BarPeriod,
): PeriodBar<T>[] {
  const minutes = minuteLengths[period];
  if (minutes === undefined || hasIntradayTimestamps(bars)) return mergeBarsByBucket(bars, period);
  if (period === 'minute5') return synthesizeIntradayBars(bars);
  const out: PeriodBar<T>[] = [];
  synthesizeMergedBars(bars, 0, minutes, out);
  return out;
}

export interface Resampler<T extends Bar = Bar> {
  readonly period: BarPeriod;
  /** `aggregateBars(bars, period)`, extended from the previous call when `bars` continues it. */
  update(bars: readonly T[]): readonly PeriodBar<T>[];
}

export function createResampler<T extends Bar = Bar>(period: BarPeriod): Resampler<T> {
  const minutes = minuteLengths[period];
  const minute = minutes !== undefined;
  let inputLength = 0;
  let firstSeen: T | undefined;
  let lastSeen: T | undefined;
  let timestamped = false;
  let output: PeriodBar<T>[] = [];

  const remember = (bars: readonly T[]): void => {
    inputLength = bars.length;
    firstSeen = bars.length > 0 ? { ...bars[0] } : undefined;
    lastSeen = bars.length > 0 ? { ...bars[bars.length - 1] } : undefined;
  };

  const rebuild = (bars: readonly T[]): void => {
    timestamped = minute && hasIntradayTimestamps(bars);
    if (minute && !timestamped) {
      if (period === 'minute5') {
        output = synthesizeIntradayBars(bars);
      } else {
        output = [];
        synthesizeMergedBars(bars, 0, minutes, output);
      }
    } else {
      output = mergeBarsByBucket(bars, period);
    }
  };

  const continues = (bars: readonly T[]): boolean =>
    inputLength > 0 &&
    bars.length >= inputLength &&
    firstSeen !== undefined &&
    lastSeen !== undefined &&
    shallowEqual(bars[0], firstSeen) &&
    shallowEqual(bars[inputLength - 1], lastSeen);

  return {
    period,
    update(bars) {
      if (!continues(bars)) {
        rebuild(bars);
      } else if (bars.length > inputLength) {
        if (minute && !timestamped && hasIntradayTimestamps(bars, inputLength)) {
          // The list stopped being daily-only: the whole path changes.
          rebuild(bars);
        } else if (minute && !timestamped) {
          // Synthetic buckets never reach across days, so new days only append.
          if (period === 'minute5') {
            for (let n = inputLength; n < bars.length; n++)
              synthesizeDay(bars[n], n, output, output.length);
          } else {
            synthesizeMergedBars(bars, inputLength, minutes, output);
          }
        } else {
          mergeInto(bars, inputLength, period, output, true);
        }
      }
      remember(bars);
      return output;
    },
  };
}

function shallowEqual(a: object, b: object): boolean {
  const left = a as Record<string, unknown>;
  const right = b as Record<string, unknown>;
  let count = 0;
  for (const key in left) {
    if (left[key] !== right[key]) return false;
    count++;
  }
  for (const key in right) {
    if (Object.prototype.hasOwnProperty.call(right, key)) count--;
  }
  return count === 0;
}
