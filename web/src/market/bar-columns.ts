/**
 * The bars of a display period as columns of numbers, for the K-line chart: a minute period over
 * a long daily history has hundreds of thousands of bars, and as objects they cost about a second
 * and a hundred megabytes to build; as typed columns a small fraction of either.
 *
 * `createColumnResampler(period).update(bars)` gives exactly the open, high, low, close, volume,
 * source range and date of every bar of `aggregateBars(bars, period)` (fields the chart does not
 * read, such as `amount` or `code`, are not kept). Like `createResampler` it extends its previous
 * result when `bars` continues the previous input, and it can do so a slice at a time (`budget`),
 * so a long computation can be spread over idle time.
 */
import type { Bar } from './market-types';
import { dayOfDate } from './date-text';
import {
  hasIntradayTimestamps,
  isIntradayStamp,
  minutePeriodLength,
  periodBucketKey,
  type BarPeriod,
} from './bar-period';
import type { PeriodBar } from './period-bar';
import {
  SLOTS_PER_DAY,
  slotBuckets,
  slotsMergeOn,
  syntheticDayPath,
  syntheticSlotTimes,
} from './synthetic-intraday';

/** Display bars as columns; entries from `length` on are spare room. Read-only for callers. */
export class BarColumns {
  length = 0;
  open = new Float64Array(0);
  high = new Float64Array(0);
  low = new Float64Array(0);
  close = new Float64Array(0);
  volume = new Float64Array(0);
  /** Index in the source list of the first source bar merged into each bar. */
  sourceStart = new Int32Array(0);
  /** Index in the source list of the last source bar merged into each bar (inclusive). */
  sourceEnd = new Int32Array(0);
  /** The synthetic slot a bar ends at, or -1 for a bar dated by its last source bar. */
  slot = new Int8Array(0);
  /** The source list the dates are read from (the latest input). */
  source: readonly Bar[] = [];
  /** Dates given outright (columns made from bar objects), else null. */
  dates: string[] | null = null;

  /** The bar's date, as `aggregateBars` would give it: its last member's. */
  date(d: number): string {
    if (this.dates !== null) return this.dates[d] ?? '';
    const day = this.source[this.sourceEnd[d]]?.date ?? '';
    const slot = this.slot[d];
    return slot < 0 ? day : `${dayOfDate(day)} ${syntheticSlotTimes[slot]}`;
  }

  reserve(count: number): void {
    if (count <= this.open.length) return;
    const capacity = Math.max(count, Math.ceil(this.open.length * 1.5), 256);
    const used = this.length;
    const grow = <A extends Float64Array | Int32Array | Int8Array>(
      from: A,
      make: (n: number) => A,
    ): A => {
      const to = make(capacity);
      to.set(from.subarray(0, used) as never);
      return to;
    };
    this.open = grow(this.open, (n) => new Float64Array(n));
    this.high = grow(this.high, (n) => new Float64Array(n));
    this.low = grow(this.low, (n) => new Float64Array(n));
    this.close = grow(this.close, (n) => new Float64Array(n));
    this.volume = grow(this.volume, (n) => new Float64Array(n));
    this.sourceStart = grow(this.sourceStart, (n) => new Int32Array(n));
    this.sourceEnd = grow(this.sourceEnd, (n) => new Int32Array(n));
    this.slot = grow(this.slot, (n) => new Int8Array(n));
  }

  push(
    open: number,
    high: number,
    low: number,
    close: number,
    volume: number,
    start: number,
    end: number,
    slot: number,
  ): void {
    const d = this.length;
    if (d >= this.open.length) this.reserve(d + 1);
    this.open[d] = open;
    this.high[d] = high;
    this.low[d] = low;
    this.close[d] = close;
    this.volume[d] = volume;
    this.sourceStart[d] = start;
    this.sourceEnd[d] = end;
    this.slot[d] = slot;
    this.length = d + 1;
  }
}

/** Columns of given display bars (tests, and callers that already hold `PeriodBar`s). */
export function barColumnsOf(bars: readonly PeriodBar[]): BarColumns {
  const columns = new BarColumns();
  columns.reserve(bars.length);
  for (const bar of bars) {
    columns.push(
      bar.open,
      bar.high,
      bar.low,
      bar.close,
      bar.volume,
      bar.sourceStartIndex,
      bar.sourceEndIndex,
      -1,
    );
  }
  columns.dates = bars.map((bar) => bar.date);
  return columns;
}

export interface ColumnUpdate {
  /** Display bars before this index are as they were; 0 after a fresh start. */
  changedFrom: number;
  /** True when every given bar has been read. */
  done: boolean;
}

export interface ColumnResampler {
  readonly period: BarPeriod;
  readonly columns: BarColumns;
  /** Source bars read so far. */
  readonly consumed: number;
  /**
   * Brings the columns up to `bars`, reading at most `budget` further source bars. An input that
   * does not continue the previous one starts afresh. The columns keep their identity.
   */
  update(bars: readonly Bar[], budget?: number): ColumnUpdate;
}

const CALENDAR_DATE = /^(\d{4})-(\d{2})-(\d{2})/;
const DAY_MS = 86_400_000;

/**
 * The bucket of a bar at a period, compared only with its neighbour's. Weeks are told by their
 * number since 1970 rather than by their Monday's date text, which groups the same days (a week
 * runs from Monday) without building a date for every bar of a long history.
 */
function bucketOf(date: string, period: BarPeriod): string | number {
  if (period !== 'week') return periodBucketKey(date, period);
  const match = CALENDAR_DATE.exec(date);
  if (match === null) return date;
  const days = Math.floor(
    Date.UTC(Number(match[1]), Number(match[2]) - 1, Number(match[3])) / DAY_MS,
  );
  // 1970-01-01 was a Thursday, three days after a Monday.
  return Math.floor((days + 3) / 7);
}

function sameBar(a: Bar, b: Bar): boolean {
  return (
    a.date === b.date &&
    a.open === b.open &&
    a.high === b.high &&
    a.low === b.low &&
    a.close === b.close &&
    a.volume === b.volume
  );
}

export function createColumnResampler(period: BarPeriod): ColumnResampler {
  const minutes = minutePeriodLength(period);
  const columns = new BarColumns();
  let consumed = 0;
  let firstSeen: Bar | undefined;
  let lastSeen: Bar | undefined;
  let synthetic = false;
  /** The first bar stamped with a time of day, which makes a minute period merge; else -1. */
  let stampAt = -1;
  /** Bars of `scannedInput` checked for a time of day, so a long input is scanned once. */
  let scanned = 0;
  let scannedInput: readonly Bar[] | undefined;
  let lastKey: string | number | undefined;

  const reset = (bars: readonly Bar[]) => {
    columns.length = 0;
    consumed = 0;
    lastKey = undefined;
    stampAt = minutes === undefined ? -1 : bars.findIndex((bar) => isIntradayStamp(bar.date));
    synthetic = minutes !== undefined && stampAt < 0;
    scanned = bars.length;
    scannedInput = bars;
    // Room for the bars still to be revealed, so a replay step does not copy the columns.
    const count = synthetic ? bars.length * slotsPerDay(minutes ?? 5) : bars.length;
    columns.reserve(count + Math.ceil(count / 8) + 1024);
  };

  const continues = (bars: readonly Bar[]) =>
    consumed > 0 &&
    bars.length >= consumed &&
    firstSeen !== undefined &&
    lastSeen !== undefined &&
    sameBar(bars[0], firstSeen) &&
    sameBar(bars[consumed - 1], lastSeen);

  /** Folds source bars [from, to) by their bucket keys; answers whether the last bar grew. */
  const merge = (bars: readonly Bar[], from: number, to: number): boolean => {
    let grewLast = false;
    for (let i = from; i < to; i++) {
      const bar = bars[i];
      const key = bucketOf(bar.date, period);
      const d = columns.length - 1;
      if (key !== lastKey || d < 0) {
        columns.push(bar.open, bar.high, bar.low, bar.close, bar.volume, i, i, -1);
        lastKey = key;
        continue;
      }
      // Only the bar that was there before this update counts: later ones are new anyway.
      if (i === from) grewLast = true;
      columns.high[d] = Math.max(columns.high[d], bar.high);
      columns.low[d] = Math.min(columns.low[d], bar.low);
      columns.close[d] = bar.close;
      columns.volume[d] = columns.volume[d] + bar.volume;
      columns.sourceEnd[d] = i;
    }
    return grewLast;
  };

  /** The synthetic path of source days [from, to); its buckets never reach across days. */
  const synthesize = (bars: readonly Bar[], from: number, to: number) => {
    const length = minutes ?? 5;
    const merging = length !== 5 && length !== 1;
    const buckets = slotBuckets(length);
    for (let n = from; n < to; n++) {
      const day = bars[n];
      const path = syntheticDayPath(day, n);
      const calendar = merging && slotsMergeOn(day.date);
      let s = 0;
      while (s < SLOTS_PER_DAY) {
        const first = s;
        let high = path.high[s];
        let low = path.low[s];
        let close = path.close[s];
        let volume = path.volume[s];
        s++;
        if (calendar) {
          while (s < SLOTS_PER_DAY && buckets[s] === buckets[first]) {
            high = Math.max(high, path.high[s]);
            low = Math.min(low, path.low[s]);
            close = path.close[s];
            volume = volume + path.volume[s];
            s++;
          }
        }
        columns.push(path.open[first], high, low, close, volume, n, n, s - 1);
      }
    }
  };

  return {
    period,
    columns,
    get consumed() {
      return consumed;
    },
    update(bars, budget = Number.POSITIVE_INFINITY) {
      // Merging was chosen for a stamped bar that may not have been read yet: an input that
      // continues what was read without that bar is daily-only, and synthesised afresh.
      const lostStamp =
        !synthetic &&
        stampAt >= consumed &&
        !(stampAt < bars.length && isIntradayStamp(bars[stampAt].date));
      // Another input that continues what was read may hold anything past that, stamped bars too.
      const unchecked = bars === scannedInput ? scanned : consumed;
      const gainedStamp = synthetic && hasIntradayTimestamps(bars, unchecked);
      if (!continues(bars) || gainedStamp || lostStamp) reset(bars);
      scanned = bars === scannedInput ? Math.max(scanned, bars.length) : bars.length;
      scannedInput = bars;
      columns.source = bars;
      let changedFrom = columns.length;
      const to = Math.min(bars.length, consumed + Math.max(0, Math.floor(budget)));
      if (to > consumed) {
        if (synthetic) synthesize(bars, consumed, to);
        else if (merge(bars, consumed, to)) changedFrom -= 1;
        consumed = to;
        firstSeen = { ...bars[0] };
        lastSeen = { ...bars[to - 1] };
      }
      return { changedFrom, done: consumed === bars.length };
    },
  };
}

/** Bars a synthetic day makes at a merged minute period (16 at 15 minutes, 8 at 30, 5 at 60). */
function slotsPerDay(minutes: number): number {
  const buckets = slotBuckets(minutes);
  let count = 0;
  for (let s = 0; s < SLOTS_PER_DAY; s++) if (s === 0 || buckets[s] !== buckets[s - 1]) count++;
  return count;
}
