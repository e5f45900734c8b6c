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

export interface SourceRange {
  /** Index in the input list of the first input bar merged into this one. */
  sourceStartIndex: number;
  /** Index in the input list of the last input bar merged into this one (inclusive). */
  sourceEndIndex: number;
}

/** A bar of a display period; keeps every field of the bars it was made from. */
export type PeriodBar<T extends Bar = Bar> = T & SourceRange;

export interface AnchorPoint {
  /** Slot number, 0 to 47. */
  index: number;
  price: number;
}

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

const SLOTS_PER_DAY = 48;

function pad2(value: number): string {
  return value < 10 ? `0${value}` : String(value);
}

/** Times of day of the 48 synthetic five-minute slots: 09:35:00–11:30:00 and 13:05:00–15:00:00. */
export const syntheticSlotTimes: readonly string[] = Array.from({ length: SLOTS_PER_DAY }, (_, slot) => {
  const minute = slot < 24 ? 575 + 5 * slot : 785 + 5 * (slot - 24);
  return `${pad2(Math.floor(minute / 60))}:${pad2(minute % 60)}:00`;
});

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
  if (period === 'day') return date.slice(0, 10);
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
      return new Date((days - sinceMonday) * DAY_MS).toISOString().slice(0, 10);
    }
    default:
      return date;
  }
}

/** True when at least one bar's date carries a time of day. */
export function hasIntradayTimestamps(bars: readonly Bar[]): boolean {
  return anyIntradayTimestamp(bars, 0);
}

function anyIntradayTimestamp(bars: readonly Bar[], from: number): boolean {
  for (let i = from; i < bars.length; i++) {
    if (INTRADAY_STAMP.test(bars[i].date)) return true;
  }
  return false;
}

/** One bar per run of consecutive input bars with equal bucket keys; expects ascending time. */
export function mergeBarsByBucket<T extends Bar>(bars: readonly T[], period: BarPeriod): PeriodBar<T>[] {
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
      target = copyWithRange(target, extraKeys(target, false), target.sourceStartIndex, target.sourceEndIndex);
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

/**
 * Price at a slot, by straight-line interpolation between anchors in ascending `index` order.
 * NaN when there are no anchors.
 */
export function interpolateAnchors(anchors: readonly AnchorPoint[], slot: number): number {
  if (anchors.length === 0) return Number.NaN;
  let nextIndex = anchors.findIndex((anchor) => anchor.index >= slot);
  if (nextIndex < 0) nextIndex = anchors.length - 1;
  const next = anchors[nextIndex];
  const prev = anchors[Math.max(0, nextIndex - 1)];
  if (prev.index === next.index) return prev.price;
  return prev.price + ((next.price - prev.price) * (slot - prev.index)) / (next.index - prev.index);
}

// Bars are copied field by field rather than by object spread: spreading is many times slower,
// and minute periods over a long daily history copy hundreds of thousands of bars.

const baseFields = new Set(['date', 'open', 'high', 'low', 'close', 'volume', 'sourceStartIndex', 'sourceEndIndex']);

/**
 * The bar's own fields beyond the price fields (such as `code`), which every copy keeps. A key
 * named "__proto__" (possible in parsed JSON) is left out: assigning it would replace the copy's
 * prototype.
 */
function extraKeys(bar: object, withoutAmount: boolean): string[] {
  return Object.keys(bar).filter(
    (key) => !baseFields.has(key) && key !== '__proto__' && !(withoutAmount && key === 'amount'),
  );
}

function copyExtras(from: object, keys: readonly string[], to: Record<string, unknown>): void {
  const source = from as Record<string, unknown>;
  for (let k = 0; k < keys.length; k++) to[keys[k]] = source[keys[k]];
}

function copyWithRange<T extends Bar>(bar: T, extras: readonly string[], start: number, end: number): PeriodBar<T> {
  const copy: Record<string, unknown> = {
    date: bar.date,
    open: bar.open,
    high: bar.high,
    low: bar.low,
    close: bar.close,
    volume: bar.volume,
    sourceStartIndex: start,
    sourceEndIndex: end,
  };
  copyExtras(bar, extras, copy);
  return copy as unknown as PeriodBar<T>;
}

/** Slot-only factors of the path, computed once; the same expressions as per slot, so bit-equal. */
const wickFactors = syntheticSlotTimes.map((_, slot) => 0.3 + Math.abs(Math.cos(slot * 0.87)));
const volumeShares = syntheticSlotTimes.map((_, slot) => 0.012 + Math.abs(Math.sin(slot * 0.49)) * 0.014);

/** The slots at which the path passes through the open, the first extreme, the second one and the close. */
const anchorSlots = [0, 13, 31, 47];

/**
 * For every slot, the two anchors `interpolateAnchors` would interpolate between, and the slot's
 * distance from the first and the distance between them, so a day needs no anchor list.
 */
const slotFromAnchor: number[] = [];
const slotToAnchor: number[] = [];
const slotOffset: number[] = [];
const slotSpan: number[] = [];
for (let slot = 0; slot < SLOTS_PER_DAY; slot++) {
  let next = anchorSlots.findIndex((index) => index >= slot);
  if (next < 0) next = anchorSlots.length - 1;
  const from = Math.max(0, next - 1);
  slotFromAnchor.push(from);
  slotToAnchor.push(next);
  slotOffset.push(slot - anchorSlots[from]);
  slotSpan.push(anchorSlots[next] - anchorSlots[from]);
}

// One day's path, slot by slot, overwritten for every day (plain arrays keep any value as given).
const anchorPrices: number[] = [0, 0, 0, 0];
const slotOpen: number[] = new Array<number>(SLOTS_PER_DAY).fill(0);
const slotHigh: number[] = new Array<number>(SLOTS_PER_DAY).fill(0);
const slotLow: number[] = new Array<number>(SLOTS_PER_DAY).fill(0);
const slotClose: number[] = new Array<number>(SLOTS_PER_DAY).fill(0);
const slotVolume: number[] = new Array<number>(SLOTS_PER_DAY).fill(0);

/**
 * The day at position n: a rising day dips to its low, then climbs to its high; a falling day the
 * reverse. The path depends only on the bar and n, so revealing more days never changes it.
 */
function fillDayPath(day: Bar, n: number): void {
  const { open: O, high: H, low: W, close: C, volume: V } = day;
  const rising = C >= O;
  anchorPrices[0] = O;
  anchorPrices[1] = rising ? W : H;
  anchorPrices[2] = rising ? H : W;
  anchorPrices[3] = C;
  const amplitude = (H - W) * 0.018;
  const phase = (n + 1) * 1.73;
  let previousClose = O;
  let remaining = V;
  for (let s = 0; s < SLOTS_PER_DAY; s++) {
    const isAnchorSlot = s === 13 || s === 31 || s === 47;
    let base: number;
    if (s === 47) {
      base = C;
    } else {
      const from = slotFromAnchor[s];
      const to = slotToAnchor[s];
      const fromPrice = anchorPrices[from];
      base = from === to ? fromPrice : fromPrice + ((anchorPrices[to] - fromPrice) * slotOffset[s]) / slotSpan[s];
    }
    const wiggle = isAnchorSlot ? 0 : Math.sin(phase + s * 1.21) * amplitude;
    const close = Math.min(H, Math.max(W, isAnchorSlot ? base : base + wiggle));
    const open = previousClose;
    const wick = amplitude * wickFactors[s];
    let high = Math.min(H, Math.max(open, close) + wick);
    let low = Math.max(W, Math.min(open, close) - wick);
    if (s === 13) {
      if (rising) low = W;
      else high = H;
    } else if (s === 31) {
      if (rising) high = H;
      else low = W;
    }
    const volume = s === 47 ? remaining : Math.min(remaining, Math.max(0, Math.round(V * volumeShares[s])));
    remaining = Math.max(0, remaining - volume);
    previousClose = close;
    slotOpen[s] = open;
    slotHigh[s] = high;
    slotLow[s] = low;
    slotClose[s] = close;
    slotVolume[s] = volume;
  }
}

/**
 * How a day's fields beyond the prices are laid out on its slot bars. Bars nearly always carry
 * nothing more than `code`, and object literals for those layouts give every bar the same
 * property order and hidden class cheaply; anything else is copied key by key in the same order.
 */
const enum ExtraLayout {
  None,
  CodeOnly,
  Other,
}

function extraLayout(extras: readonly string[]): ExtraLayout {
  if (extras.length === 0) return ExtraLayout.None;
  return extras.length === 1 && extras[0] === 'code' ? ExtraLayout.CodeOnly : ExtraLayout.Other;
}

/**
 * A bar made from slots of one day, with the fields in the order a copy of a slot bar merged
 * field by field would have them: the price fields and the range, then `amount` when the day has
 * one, then the day's own extra fields, then `amount` when it was only created by merging.
 */
function dayBar(
  day: Bar,
  extras: readonly string[],
  layout: ExtraLayout,
  date: string,
  open: number,
  high: number,
  low: number,
  close: number,
  volume: number,
  n: number,
  amountFirst: boolean,
  amount: number | undefined,
): Record<string, unknown> {
  if (amountFirst) {
    if (layout === ExtraLayout.None) {
      return { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n, amount };
    }
    if (layout === ExtraLayout.CodeOnly) {
      return { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n, amount, code: day.code };
    }
    const bar: Record<string, unknown> = { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n };
    bar.amount = amount;
    copyExtras(day, extras, bar);
    return bar;
  }
  if (amount === undefined) {
    if (layout === ExtraLayout.None) {
      return { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n };
    }
    if (layout === ExtraLayout.CodeOnly) {
      return { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n, code: day.code };
    }
    const bar: Record<string, unknown> = { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n };
    copyExtras(day, extras, bar);
    return bar;
  }
  if (layout === ExtraLayout.None) {
    return { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n, amount };
  }
  if (layout === ExtraLayout.CodeOnly) {
    return { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n, code: day.code, amount };
  }
  const bar: Record<string, unknown> = { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n };
  copyExtras(day, extras, bar);
  bar.amount = amount;
  return bar;
}

/** 48 synthetic five-minute bars for every daily bar, in input order; deterministic. */
export function synthesizeIntradayBars<T extends Bar>(dailyBars: readonly T[]): PeriodBar<T>[] {
  // Sized once: growing a list of hundreds of thousands of bars step by step copies it many times.
  const out: PeriodBar<T>[] = [];
  out.length = dailyBars.length * SLOTS_PER_DAY;
  for (let n = 0; n < dailyBars.length; n++) synthesizeDay(dailyBars[n], n, out, n * SLOTS_PER_DAY);
  return out;
}

/** Writes the day's 48 bars to out[at..at + 47]. */
function synthesizeDay<T extends Bar>(day: T, n: number, out: PeriodBar<T>[], at: number): void {
  fillDayPath(day, n);
  const { volume: V, amount: A } = day;
  const hasAmount = A !== undefined && A !== null;
  const extras = extraKeys(day, true);
  const layout = extraLayout(extras);
  const datePrefix = `${day.date.slice(0, 10)} `;
  for (let s = 0; s < SLOTS_PER_DAY; s++) {
    const volume = slotVolume[s];
    const amount = hasAmount ? (A * volume) / Math.max(1, V) : undefined;
    const bar = dayBar(
      day,
      extras,
      layout,
      datePrefix + syntheticSlotTimes[s],
      slotOpen[s],
      slotHigh[s],
      slotLow[s],
      slotClose[s],
      volume,
      n,
      hasAmount,
      amount,
    );
    out[at + s] = bar as unknown as PeriodBar<T>;
  }
}

/**
 * For each minute period, the bucket (its end in minutes since midnight, divided by the length) of
 * every slot. Buckets never reach across days: a day's last slot ends at 15:00 and the next day's
 * first bucket ends by 10:00.
 */
const slotBucketsByLength = new Map<number, number[]>();

function slotBuckets(minutes: number): number[] {
  let buckets = slotBucketsByLength.get(minutes);
  if (buckets === undefined) {
    buckets = syntheticSlotTimes.map((time) => {
      const m = Number(time.slice(0, 2)) * 60 + Number(time.slice(3, 5));
      return Math.ceil(m / minutes);
    });
    slotBucketsByLength.set(minutes, buckets);
  }
  return buckets;
}

/**
 * `mergeBarsByBucket(synthesizeIntradayBars(days), period)` without the five-minute bars in
 * between: each day's slots are folded in place. A date whose first ten characters are not a
 * calendar date makes every slot its own bucket, as its key would be the whole slot date.
 */
function synthesizeMergedBars<T extends Bar>(dailyBars: readonly T[], from: number, minutes: number, out: PeriodBar<T>[]): void {
  const buckets = slotBuckets(minutes);
  for (let n = from; n < dailyBars.length; n++) {
    const day = dailyBars[n];
    fillDayPath(day, n);
    const { volume: V, amount: A } = day;
    const hasAmount = A !== undefined && A !== null;
    const extras = extraKeys(day, true);
    const layout = extraLayout(extras);
    const datePrefix = `${day.date.slice(0, 10)} `;
    const calendar = MINUTE_STAMP.test(datePrefix + syntheticSlotTimes[0]);
    let s = 0;
    while (s < SLOTS_PER_DAY) {
      const first = s;
      const open = slotOpen[s];
      let high = slotHigh[s];
      let low = slotLow[s];
      let close = slotClose[s];
      let volume = slotVolume[s];
      let amount: number | undefined = hasAmount ? (A * volume) / Math.max(1, V) : undefined;
      s++;
      if (calendar) {
        while (s < SLOTS_PER_DAY && buckets[s] === buckets[first]) {
          const memberVolume = slotVolume[s];
          const memberAmount = hasAmount ? (A * memberVolume) / Math.max(1, V) : undefined;
          high = Math.max(high, slotHigh[s]);
          low = Math.min(low, slotLow[s]);
          close = slotClose[s];
          volume = volume + memberVolume;
          amount = (amount ?? 0) + (memberAmount ?? 0);
          s++;
        }
      }
      const bar = dayBar(
        day,
        extras,
        layout,
        datePrefix + syntheticSlotTimes[s - 1],
        open,
        high,
        low,
        close,
        volume,
        n,
        hasAmount,
        amount,
      );
      out.push(bar as unknown as PeriodBar<T>);
    }
  }
}

/** The bars of a display period: the one entry point the chart uses. */
export function aggregateBars<T extends Bar>(bars: readonly T[], period: BarPeriod): PeriodBar<T>[] {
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
        if (minute && !timestamped && anyIntradayTimestamp(bars, inputLength)) {
          // The list stopped being daily-only: the whole path changes.
          rebuild(bars);
        } else if (minute && !timestamped) {
          // Synthetic buckets never reach across days, so new days only append.
          if (period === 'minute5') {
            for (let n = inputLength; n < bars.length; n++) synthesizeDay(bars[n], n, output, output.length);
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
