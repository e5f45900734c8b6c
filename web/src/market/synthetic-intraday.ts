// The deterministic synthetic five-minute path that minute periods over daily bars are drawn from:
// 48 slots a day through the open, the day's two extremes and the close. It depends only on the
// day and its position, so revealing more days never changes what was drawn.
import type { Bar } from './market-types';
import { dayOfDate } from './date-text';
import type { PeriodBar } from './period-bar';
import { copyExtras, extraKeys } from './bar-copy';

export const SLOTS_PER_DAY = 48;

function pad2(value: number): string {
  return value < 10 ? `0${value}` : String(value);
}

/** Times of day of the 48 synthetic five-minute slots: 09:35:00–11:30:00 and 13:05:00–15:00:00. */
export const syntheticSlotTimes: readonly string[] = Array.from(
  { length: SLOTS_PER_DAY },
  (_, slot) => {
    const minute = slot < 24 ? 575 + 5 * slot : 785 + 5 * (slot - 24);
    return `${pad2(Math.floor(minute / 60))}:${pad2(minute % 60)}:00`;
  },
);

/** A slot date reads as a calendar minute only when its day part is a calendar date. */
const CALENDAR_DAY = /^\d{4}-\d{2}-\d{2}[T\s]\d{1,2}:\d{2}/;

export interface AnchorPoint {
  /** Slot number, 0 to 47. */
  index: number;
  price: number;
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

/** Slot-only factors of the path, computed once; the same expressions as per slot, so bit-equal. */
const wickFactors = syntheticSlotTimes.map((_, slot) => 0.3 + Math.abs(Math.cos(slot * 0.87)));
const volumeShares = syntheticSlotTimes.map(
  (_, slot) => 0.012 + Math.abs(Math.sin(slot * 0.49)) * 0.014,
);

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
      base =
        from === to
          ? fromPrice
          : fromPrice + ((anchorPrices[to] - fromPrice) * slotOffset[s]) / slotSpan[s];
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
    const volume =
      s === 47 ? remaining : Math.min(remaining, Math.max(0, Math.round(V * volumeShares[s])));
    remaining = Math.max(0, remaining - volume);
    previousClose = close;
    slotOpen[s] = open;
    slotHigh[s] = high;
    slotLow[s] = low;
    slotClose[s] = close;
    slotVolume[s] = volume;
  }
}

/** One day's synthetic slots; the arrays are shared and overwritten by the next call. */
export interface SyntheticDayPath {
  readonly open: readonly number[];
  readonly high: readonly number[];
  readonly low: readonly number[];
  readonly close: readonly number[];
  readonly volume: readonly number[];
}

const dayPath: SyntheticDayPath = {
  open: slotOpen,
  high: slotHigh,
  low: slotLow,
  close: slotClose,
  volume: slotVolume,
};

/** The 48 slots of the day at position n, for callers that keep prices in columns, not bars. */
export function syntheticDayPath(day: Bar, n: number): SyntheticDayPath {
  fillDayPath(day, n);
  return dayPath;
}

/** True when slot dates of this day read as calendar minutes, so slots of one bucket merge. */
export function slotsMergeOn(dayDate: string): boolean {
  return CALENDAR_DAY.test(`${dayOfDate(dayDate)} ${syntheticSlotTimes[0]}`);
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
      return {
        date,
        open,
        high,
        low,
        close,
        volume,
        sourceStartIndex: n,
        sourceEndIndex: n,
        amount,
      };
    }
    if (layout === ExtraLayout.CodeOnly) {
      return {
        date,
        open,
        high,
        low,
        close,
        volume,
        sourceStartIndex: n,
        sourceEndIndex: n,
        amount,
        code: day.code,
      };
    }
    const bar: Record<string, unknown> = {
      date,
      open,
      high,
      low,
      close,
      volume,
      sourceStartIndex: n,
      sourceEndIndex: n,
    };
    bar.amount = amount;
    copyExtras(day, extras, bar);
    return bar;
  }
  if (amount === undefined) {
    if (layout === ExtraLayout.None) {
      return { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n };
    }
    if (layout === ExtraLayout.CodeOnly) {
      return {
        date,
        open,
        high,
        low,
        close,
        volume,
        sourceStartIndex: n,
        sourceEndIndex: n,
        code: day.code,
      };
    }
    const bar: Record<string, unknown> = {
      date,
      open,
      high,
      low,
      close,
      volume,
      sourceStartIndex: n,
      sourceEndIndex: n,
    };
    copyExtras(day, extras, bar);
    return bar;
  }
  if (layout === ExtraLayout.None) {
    return { date, open, high, low, close, volume, sourceStartIndex: n, sourceEndIndex: n, amount };
  }
  if (layout === ExtraLayout.CodeOnly) {
    return {
      date,
      open,
      high,
      low,
      close,
      volume,
      sourceStartIndex: n,
      sourceEndIndex: n,
      code: day.code,
      amount,
    };
  }
  const bar: Record<string, unknown> = {
    date,
    open,
    high,
    low,
    close,
    volume,
    sourceStartIndex: n,
    sourceEndIndex: n,
  };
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
export function synthesizeDay<T extends Bar>(
  day: T,
  n: number,
  out: PeriodBar<T>[],
  at: number,
): void {
  fillDayPath(day, n);
  const { volume: V, amount: A } = day;
  const hasAmount = A !== undefined && A !== null;
  const extras = extraKeys(day, true);
  const layout = extraLayout(extras);
  const datePrefix = `${dayOfDate(day.date)} `;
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

export function slotBuckets(minutes: number): readonly number[] {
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
export function synthesizeMergedBars<T extends Bar>(
  dailyBars: readonly T[],
  from: number,
  minutes: number,
  out: PeriodBar<T>[],
): void {
  const buckets = slotBuckets(minutes);
  for (let n = from; n < dailyBars.length; n++) {
    const day = dailyBars[n];
    fillDayPath(day, n);
    const { volume: V, amount: A } = day;
    const hasAmount = A !== undefined && A !== null;
    const extras = extraKeys(day, true);
    const layout = extraLayout(extras);
    const datePrefix = `${dayOfDate(day.date)} `;
    const calendar = slotsMergeOn(day.date);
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
