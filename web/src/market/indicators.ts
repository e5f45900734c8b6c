/**
 * Indicator series over a bar list: simple moving averages (of the close or the volume), EMA,
 * MACD and KDJ. One value per input bar, value i belonging to bar i, always computed over the
 * whole list (a value at the left edge of a view already reflects the bars before it).
 * Periods are at least 1 and may be fractional while the user is still typing one.
 *
 * Full computation: `ema`, `computeMacd`, `computeKdj`, `movingAverage`, `volumeMovingAverage`.
 *
 * Incremental computation (the chart, on every replay step):
 *
 *   const series = createIndicatorSeries(chartSettings); // one per display period and settings
 *   const values = series.update(periodBars);            // full computation the first time
 *   series.update(periodBarsOneLonger);                  // extends in O(new bars)
 *
 * `update` reuses earlier results when the new list starts with the previous one, or with all of
 * it but its last bar (the last bar of a week or month grows while its bucket fills). That is
 * checked cheaply, by value on the first and the last two bars previously seen; any other list is
 * recomputed from scratch. Bars are treated as immutable: a bar changed in place in the middle of
 * the list is not noticed. Results are bit-identical to the full functions.
 * The returned arrays belong to the series object and keep their identity across updates; each
 * update may truncate, overwrite and extend them. Treat them as read-only, copy to keep a snapshot.
 * The single-indicator forms `createMovingAverageSeries`, `createMacdSeries` and
 * `createKdjSeries` follow the same rules.
 *
 * Column forms (the K-line chart, whose display bars are columns of numbers, not bar objects):
 * `createColumnMovingAverage`, `createColumnMacd` and `createColumnKdj` read `IndicatorColumns`
 * and are told which entries changed instead of comparing bars; a missing average is NaN there,
 * so a long series stays a plain array of doubles. Every form runs the same cores below.
 */
import type { Bar } from './market-types';

/** The fields the indicators read. */
export type IndicatorBar = Pick<Bar, 'high' | 'low' | 'close' | 'volume'>;

export interface MacdSeries {
  dif: number[];
  dea: number[];
  histogram: number[];
}

export interface KdjSeries {
  k: number[];
  d: number[];
  j: number[];
}

/** null while the window is not yet full. */
export type MovingAverageSeries = (number | null)[];

export type MovingAverageField = 'close' | 'volume';

/** Exponential moving average seeded with the first value (no warm-up, no null). */
export function ema(values: readonly number[], period: number): number[] {
  const alpha = 2 / (period + 1);
  const out: number[] = new Array<number>(values.length);
  for (let i = 0; i < values.length; i++) {
    out[i] = i === 0 ? values[0] : out[i - 1] * (1 - alpha) + values[i] * alpha;
  }
  return out;
}

export function computeMacd(
  bars: readonly IndicatorBar[],
  fastPeriod = 12,
  slowPeriod = 26,
  signalPeriod = 9,
): MacdSeries {
  const core = new MacdCore(fastPeriod, slowPeriod, signalPeriod, plainNumbers);
  runFull(core, bars, closeField);
  return core.series;
}

export function computeKdj(
  bars: readonly IndicatorBar[],
  period = 9,
  kSmoothing = 3,
  dSmoothing = 3,
): KdjSeries {
  const core = new KdjCore(period, kSmoothing, dSmoothing, plainNumbers);
  runFull(core, bars, kdjFields);
  return core.series;
}

/** Simple moving average of the close; the period is rounded (halves up), at least 1. */
export function movingAverage(bars: readonly IndicatorBar[], period: number): MovingAverageSeries {
  const core = plainAverage(period, 'close');
  runFull(core, bars, closeField);
  return core.series;
}

/** Simple moving average of the volume, by the same rule as `movingAverage`. */
export function volumeMovingAverage(
  bars: readonly IndicatorBar[],
  period: number,
): MovingAverageSeries {
  const core = plainAverage(period, 'volume');
  runFull(core, bars, volumeField);
  return core.series;
}

// ---------------------------------------------------------------------------------------------
// Incremental forms

export interface IncrementalSeries<Result> {
  /** The series of `bars`, reusing the previous update's work when `bars` continues it. */
  update(bars: readonly IndicatorBar[]): Result;
}

export function createMovingAverageSeries(
  period: number,
  field: MovingAverageField = 'close',
): IncrementalSeries<MovingAverageSeries> {
  const core = plainAverage(period, field);
  return incremental(core, field === 'close' ? closeField : volumeField, () => core.series);
}

export function createMacdSeries(
  fastPeriod = 12,
  slowPeriod = 26,
  signalPeriod = 9,
): IncrementalSeries<MacdSeries> {
  const core = new MacdCore(fastPeriod, slowPeriod, signalPeriod, plainNumbers);
  return incremental(core, closeField, () => core.series);
}

export function createKdjSeries(
  period = 9,
  kSmoothing = 3,
  dSmoothing = 3,
): IncrementalSeries<KdjSeries> {
  const core = new KdjCore(period, kSmoothing, dSmoothing, plainNumbers);
  return incremental(core, kdjFields, () => core.series);
}

export interface MovingAverageLine {
  /** Whole number of bars. */
  period: number;
  /** A hidden line is not computed. */
  visible: boolean;
}

export interface MacdParameters {
  fastPeriod: number;
  slowPeriod: number;
  signalPeriod: number;
}

export interface KdjParameters {
  period: number;
  kSmoothing: number;
  dSmoothing: number;
}

export interface IndicatorSeriesSettings {
  movingAverages: readonly MovingAverageLine[];
  macd: MacdParameters;
  kdj: KdjParameters;
}

/** Everything a K-line chart draws besides the candles and volume bars. */
export interface ChartIndicatorValues {
  /** Aligned with the settings' moving averages; null for a hidden line (not computed). */
  movingAverages: readonly (MovingAverageSeries | null)[];
  volumeMa5: MovingAverageSeries;
  volumeMa10: MovingAverageSeries;
  macd: MacdSeries;
  kdj: KdjSeries;
}

/**
 * All indicator series of one chart, updated together. Create a new one when the settings or the
 * display period change.
 */
export function createIndicatorSeries(
  settings: IndicatorSeriesSettings,
): IncrementalSeries<ChartIndicatorValues> {
  const averages = settings.movingAverages.map((entry) =>
    entry.visible ? plainAverage(entry.period, 'close') : null,
  );
  const volumeMa5 = plainAverage(5, 'volume');
  const volumeMa10 = plainAverage(10, 'volume');
  const macd = new MacdCore(
    settings.macd.fastPeriod,
    settings.macd.slowPeriod,
    settings.macd.signalPeriod,
    plainNumbers,
  );
  const kdj = new KdjCore(
    settings.kdj.period,
    settings.kdj.kSmoothing,
    settings.kdj.dSmoothing,
    plainNumbers,
  );
  const cores: SeriesCore<unknown>[] = [volumeMa5, volumeMa10, macd, kdj];
  for (const core of averages) if (core !== null) cores.push(core);
  const values: ChartIndicatorValues = {
    movingAverages: averages.map((core) => (core === null ? null : core.series)),
    volumeMa5: volumeMa5.series,
    volumeMa10: volumeMa10.series,
    macd: macd.series,
    kdj: kdj.series,
  };
  return incremental(new CompositeCore(cores), allFields, () => values);
}

// ---------------------------------------------------------------------------------------------
// Column forms

/** The fields the indicators read, as columns: entry i belongs to bar i. */
export interface IndicatorColumns {
  readonly high: ArrayLike<number>;
  readonly low: ArrayLike<number>;
  readonly close: ArrayLike<number>;
  readonly volume: ArrayLike<number>;
}

/** MACD over columns: one entry per display bar; the arrays may be longer (room kept ahead). */
export interface ColumnMacdSeries {
  dif: Float64Array;
  dea: Float64Array;
  histogram: Float64Array;
}

/** KDJ over columns, like `ColumnMacdSeries`. */
export interface ColumnKdjSeries {
  k: Float64Array;
  d: Float64Array;
  j: Float64Array;
}

/**
 * One indicator over columns of display bars. `extend` computes entries `from` up to `count`,
 * reusing the entries before `from`: `from` is the number of entries still valid, which may be
 * the current length (bars were appended) or one less (the last bar changed as well). Any other
 * `from` recomputes the whole series.
 *
 * The values are typed arrays, which may run past `length` (room kept for bars still to come):
 * a long series of plain arrays costs the garbage collector a copy of it at every growth, tens of
 * milliseconds at a time over hundreds of thousands of bars. An array is replaced by a larger one
 * when it runs out of room, so read `values` anew after `extend` or `reserve`.
 */
export interface ColumnSeries<Values> {
  readonly values: Values;
  readonly length: number;
  extend(columns: IndicatorColumns, from: number, count: number): void;
  /**
   * Sizes the value arrays for `count` entries and `room` more, so neither slices nor later steps
   * grow them again. An array that already holds `count` and half of `room` is kept as it is: a
   * larger copy would touch every page of a new array at once, tens of milliseconds over a minute
   * period's hundreds of thousands of bars.
   */
  reserve(count: number, room?: number): void;
}

/**
 * A simple moving average over columns; NaN where the window is not yet full. `storage`, when
 * given, is an array left by a series that is no longer needed: the values are written over it,
 * which spares allocating a long array again while a period is being edited.
 */
export function createColumnMovingAverage(
  period: number,
  field: MovingAverageField = 'close',
  storage?: Float64Array,
): ColumnSeries<Float64Array> {
  const core = new MovingAverageCore(
    period,
    field,
    Number.NaN,
    typedStorage,
    storage ?? typedStorage.make(),
  );
  return columnSeries(core, () => core.series);
}

export function createColumnMacd(
  fastPeriod: number,
  slowPeriod: number,
  signalPeriod: number,
): ColumnSeries<ColumnMacdSeries> {
  const core = new MacdCore(fastPeriod, slowPeriod, signalPeriod, typedStorage);
  return columnSeries(core, () => core.series);
}

export function createColumnKdj(
  period: number,
  kSmoothing: number,
  dSmoothing: number,
): ColumnSeries<ColumnKdjSeries> {
  const core = new KdjCore(period, kSmoothing, dSmoothing, typedStorage);
  return columnSeries(core, () => core.series);
}

function columnSeries<State, Values>(
  core: SeriesCore<State>,
  values: () => Values,
): ColumnSeries<Values> {
  const run = new SeriesRun(core);
  return {
    get values() {
      return values();
    },
    get length() {
      return run.length;
    },
    extend(columns, from, count) {
      run.advance(columns, from, count);
    },
    reserve(count, room = 0) {
      core.reserve(count, room);
    },
  };
}

// ---------------------------------------------------------------------------------------------
// Series cores: a state that is advanced over a run of bars and writes its outputs at each index.
// The full functions, the incremental forms and the column forms run the same cores over columns,
// which is what makes them agree bit for bit. Each core runs its own loop over a range of bars,
// which keeps the hot loops small and free of a call per bar and core.

interface SeriesCore<State> {
  fresh(): State;
  copy(state: State): State;
  /** Advances `state` over bars[from..to-1] and writes the outputs at those indices. */
  run(state: State, columns: IndicatorColumns, from: number, to: number): void;
  /** Drops outputs from `length` on. */
  truncate(length: number): void;
  /** Sizes the outputs for `count` entries and `room` more (see `ColumnSeries.reserve`). */
  reserve(count: number, room: number): void;
}

/** How a core keeps its outputs: plain arrays for the object forms, typed arrays for the columns. */
interface Storage<A> {
  make(): A;
  /**
   * Room for entries up to `to`, and when it grows for `room` more (kept if half of that is
   * there); answers the array to write to (maybe a new one).
   */
  reserve(values: A, from: number, to: number, room?: number): A;
  /** Drops entries from `length` on. */
  truncate(values: A, length: number): A;
}

/**
 * Plain arrays grow by appending, so they stay dense arrays of their element kind; setting a long
 * array's `length` far past its storage would turn it into a dictionary instead.
 */
function plainStorage<T>(placeholder: T): Storage<T[]> {
  return {
    make: () => [],
    reserve(values, from, to) {
      if (to - from > 64) while (values.length < to) values.push(placeholder);
      return values;
    },
    truncate(values, length) {
      values.length = length;
      return values;
    },
  };
}

const plainNumbers = plainStorage<number>(Number.NaN);
const plainAverages = plainStorage<number | null>(null);

/** The object forms' average: null while the window is not yet full. */
function plainAverage(
  period: number,
  field: MovingAverageField,
): MovingAverageCore<null, (number | null)[]> {
  return new MovingAverageCore(period, field, null, plainAverages, []);
}

/** Typed arrays outside the collected heap; the entries past a series' length are spare room. */
const typedStorage: Storage<Float64Array> = {
  make: () => new Float64Array(0),
  reserve(values, _from, to, room = 0) {
    if (values.length >= to + room / 2) return values;
    const grown = new Float64Array(Math.max(to + room, Math.ceil(values.length * 1.5) + 1024));
    grown.set(values);
    return grown;
  },
  truncate: (values) => values,
};

/** Which bar fields a core reads; the object forms copy only those into columns. */
interface FieldSet {
  high: boolean;
  low: boolean;
  close: boolean;
  volume: boolean;
}

const closeField: FieldSet = { high: false, low: false, close: true, volume: false };
const volumeField: FieldSet = { high: false, low: false, close: false, volume: true };
const kdjFields: FieldSet = { high: true, low: true, close: true, volume: false };
const allFields: FieldSet = { high: true, low: true, close: true, volume: true };
const noValues = new Float64Array(0);

/**
 * Columns copied from bar objects, grown in place: the object forms keep one and write only the
 * bars they have not seen.
 */
class CopiedColumns implements IndicatorColumns {
  high: Float64Array = noValues;
  low: Float64Array = noValues;
  close: Float64Array = noValues;
  volume: Float64Array = noValues;
  private capacity = 0;

  constructor(private readonly fields: FieldSet) {}

  write(bars: readonly IndicatorBar[], from: number): void {
    const n = bars.length;
    if (n > this.capacity) this.grow(n);
    const { fields } = this;
    for (let i = from; i < n; i++) {
      const bar = bars[i];
      if (fields.high) this.high[i] = bar.high;
      if (fields.low) this.low[i] = bar.low;
      if (fields.close) this.close[i] = bar.close;
      if (fields.volume) this.volume[i] = bar.volume;
    }
  }

  private grow(atLeast: number): void {
    const capacity = Math.max(atLeast, this.capacity * 2, 64);
    const grown = (from: Float64Array, used: boolean) => {
      if (!used) return noValues;
      const to = new Float64Array(capacity);
      to.set(from.subarray(0, Math.min(from.length, this.capacity)));
      return to;
    };
    this.high = grown(this.high, this.fields.high);
    this.low = grown(this.low, this.fields.low);
    this.close = grown(this.close, this.fields.close);
    this.volume = grown(this.volume, this.fields.volume);
    this.capacity = capacity;
  }
}

function runFull<State>(
  core: SeriesCore<State>,
  bars: readonly IndicatorBar[],
  fields: FieldSet,
): void {
  const columns = new CopiedColumns(fields);
  columns.write(bars, 0);
  core.run(core.fresh(), columns, 0, bars.length);
}

/** An output array a core writes by index: a plain array or a typed one. */
type Output<T> = { [index: number]: T; readonly length: number };

class MovingAverageCore<
  Missing extends number | null,
  A extends Output<number | Missing>,
> implements SeriesCore<{ sum: number }> {
  series: A;
  private readonly period: number;

  constructor(
    period: number,
    private readonly field: MovingAverageField,
    /** What an entry holds while the window is not yet full. */
    private readonly missing: Missing,
    private readonly storage: Storage<A>,
    initial: A,
  ) {
    this.series = initial;
    // A period that is not a number cannot fill a window: all missing.
    this.period = Number.isNaN(period) ? Number.POSITIVE_INFINITY : Math.max(1, Math.round(period));
  }

  fresh(): { sum: number } {
    return { sum: 0 };
  }

  copy(state: { sum: number }): { sum: number } {
    return { sum: state.sum };
  }

  run(state: { sum: number }, columns: IndicatorColumns, from: number, to: number): void {
    const { period, missing } = this;
    const values = this.field === 'volume' ? columns.volume : columns.close;
    const series = (this.series = this.storage.reserve(this.series, from, to));
    let sum = state.sum;
    for (let i = from; i < to; i++) {
      sum += values[i];
      if (i >= period) sum -= values[i - period];
      series[i] = i < period - 1 ? missing : sum / period;
    }
    state.sum = sum;
  }

  truncate(length: number): void {
    this.series = this.storage.truncate(this.series, length);
  }

  reserve(count: number, room: number): void {
    this.series = this.storage.reserve(this.series, 0, count, room);
  }
}

interface MacdState {
  fast: number;
  slow: number;
  dea: number;
}

class MacdCore<A extends Output<number>> implements SeriesCore<MacdState> {
  readonly series: { dif: A; dea: A; histogram: A };
  private readonly fastAlpha: number;
  private readonly slowAlpha: number;
  private readonly signalAlpha: number;

  constructor(
    fastPeriod: number,
    slowPeriod: number,
    signalPeriod: number,
    private readonly storage: Storage<A>,
  ) {
    this.series = { dif: storage.make(), dea: storage.make(), histogram: storage.make() };
    // The same α as `ema` with the clamped periods.
    this.fastAlpha = 2 / (Math.max(1, fastPeriod) + 1);
    this.slowAlpha = 2 / (Math.max(2, slowPeriod) + 1);
    this.signalAlpha = 2 / (Math.max(1, signalPeriod) + 1);
  }

  fresh(): MacdState {
    return { fast: 0, slow: 0, dea: 0 };
  }

  copy(state: MacdState): MacdState {
    return { ...state };
  }

  run(state: MacdState, columns: IndicatorColumns, from: number, to: number): void {
    const { fastAlpha, slowAlpha, signalAlpha } = this;
    const fastKeep = 1 - fastAlpha;
    const slowKeep = 1 - slowAlpha;
    const signalKeep = 1 - signalAlpha;
    const closes = columns.close;
    const { series, storage } = this;
    const difs = (series.dif = storage.reserve(series.dif, from, to));
    const deas = (series.dea = storage.reserve(series.dea, from, to));
    const histogram = (series.histogram = storage.reserve(series.histogram, from, to));
    let { fast, slow, dea } = state;
    for (let i = from; i < to; i++) {
      const close = closes[i];
      if (i === 0) {
        fast = close;
        slow = close;
      } else {
        fast = fast * fastKeep + close * fastAlpha;
        slow = slow * slowKeep + close * slowAlpha;
      }
      const dif = fast - slow;
      dea = i === 0 ? dif : dea * signalKeep + dif * signalAlpha;
      difs[i] = dif;
      deas[i] = dea;
      histogram[i] = (dif - dea) * 2;
    }
    state.fast = fast;
    state.slow = slow;
    state.dea = dea;
  }

  truncate(length: number): void {
    const { series, storage } = this;
    series.dif = storage.truncate(series.dif, length);
    series.dea = storage.truncate(series.dea, length);
    series.histogram = storage.truncate(series.histogram, length);
  }

  reserve(count: number, room: number): void {
    const { series, storage } = this;
    series.dif = storage.reserve(series.dif, 0, count, room);
    series.dea = storage.reserve(series.dea, 0, count, room);
    series.histogram = storage.reserve(series.histogram, 0, count, room);
  }
}

/**
 * Sliding-window extreme over a window whose start never moves back: a monotonic deque of
 * (index, value) pairs, O(1) amortised per bar whatever the window length.
 */
class WindowExtreme {
  private readonly indices: number[] = [];
  private readonly values: number[] = [];
  private head = 0;

  /** `keepMax` true keeps the maximum, false the minimum. */
  constructor(private readonly keepMax: boolean) {}

  push(index: number, value: number): void {
    const { indices, values, keepMax } = this;
    while (values.length > this.head) {
      const back = values[values.length - 1];
      if (keepMax ? back > value : back < value) break;
      values.pop();
      indices.pop();
    }
    indices.push(index);
    values.push(value);
  }

  /** Drops entries before `start`; then returns the window's extreme. */
  extremeFrom(start: number): number {
    while (this.head < this.indices.length - 1 && this.indices[this.head] < start) this.head++;
    if (this.head > 1024 && this.head * 2 > this.indices.length) {
      // Compacted in place: fresh arrays every thousand bars add up over a long history.
      const { indices, values, head } = this;
      indices.copyWithin(0, head);
      indices.length -= head;
      values.copyWithin(0, head);
      values.length -= head;
      this.head = 0;
    }
    return this.values[this.head];
  }

  clone(): WindowExtreme {
    const copy = new WindowExtreme(this.keepMax);
    for (let n = this.head; n < this.indices.length; n++) {
      copy.indices.push(this.indices[n]);
      copy.values.push(this.values[n]);
    }
    return copy;
  }
}

interface KdjState {
  k: number;
  d: number;
  highs: WindowExtreme;
  lows: WindowExtreme;
}

class KdjCore<A extends Output<number>> implements SeriesCore<KdjState> {
  readonly series: { k: A; d: A; j: A };

  constructor(
    private readonly period: number,
    private readonly kSmoothing: number,
    private readonly dSmoothing: number,
    private readonly storage: Storage<A>,
  ) {
    this.series = { k: storage.make(), d: storage.make(), j: storage.make() };
  }

  fresh(): KdjState {
    return { k: 50, d: 50, highs: new WindowExtreme(true), lows: new WindowExtreme(false) };
  }

  copy(state: KdjState): KdjState {
    return { k: state.k, d: state.d, highs: state.highs.clone(), lows: state.lows.clone() };
  }

  run(state: KdjState, columns: IndicatorColumns, from: number, to: number): void {
    const { period, kSmoothing, dSmoothing } = this;
    const { high: highValues, low: lowValues, close: closes } = columns;
    const kKeep = kSmoothing - 1;
    const dKeep = dSmoothing - 1;
    const { highs, lows } = state;
    const { series, storage } = this;
    const ks = (series.k = storage.reserve(series.k, from, to));
    const ds = (series.d = storage.reserve(series.d, from, to));
    const js = (series.j = storage.reserve(series.j, from, to));
    let { k, d } = state;
    for (let i = from; i < to; i++) {
      // A fractional window start is cut to its whole part: period 9.5 gives windows of 10 bars.
      const start = Math.max(0, Math.floor(i - period + 1));
      const close = closes[i];
      highs.push(i, highValues[i]);
      lows.push(i, lowValues[i]);
      const high = highs.extremeFrom(start);
      const low = lows.extremeFrom(start);
      const rsv = high === low ? 50 : ((close - low) / (high - low)) * 100;
      k = (k * kKeep) / kSmoothing + rsv / kSmoothing;
      d = (d * dKeep) / dSmoothing + k / dSmoothing;
      ks[i] = k;
      ds[i] = d;
      js[i] = 3 * k - 2 * d;
    }
    state.k = k;
    state.d = d;
  }

  truncate(length: number): void {
    const { series, storage } = this;
    series.k = storage.truncate(series.k, length);
    series.d = storage.truncate(series.d, length);
    series.j = storage.truncate(series.j, length);
  }

  reserve(count: number, room: number): void {
    const { series, storage } = this;
    series.k = storage.reserve(series.k, 0, count, room);
    series.d = storage.reserve(series.d, 0, count, room);
    series.j = storage.reserve(series.j, 0, count, room);
  }
}

class CompositeCore implements SeriesCore<unknown[]> {
  constructor(private readonly cores: readonly SeriesCore<unknown>[]) {}

  fresh(): unknown[] {
    return this.cores.map((core) => core.fresh());
  }

  copy(state: unknown[]): unknown[] {
    return this.cores.map((core, n) => core.copy(state[n]));
  }

  run(state: unknown[], columns: IndicatorColumns, from: number, to: number): void {
    // The cores are independent, so each runs over the whole range in turn.
    for (let n = 0; n < this.cores.length; n++) this.cores[n].run(state[n], columns, from, to);
  }

  truncate(length: number): void {
    for (const core of this.cores) core.truncate(length);
  }

  reserve(count: number, room: number): void {
    for (const core of this.cores) core.reserve(count, room);
  }
}

// ---------------------------------------------------------------------------------------------
// The drivers

/**
 * A core's progress over a list: how many entries are computed, the state after them, and the
 * state before the last one, so that a changed last bar can be redone without starting over.
 */
class SeriesRun<State> {
  length = 0;
  private state: State;
  private beforeLast: State | undefined;

  constructor(private readonly core: SeriesCore<State>) {
    this.state = core.fresh();
  }

  /** Entries from `from` on are recomputed up to `count`; see `ColumnSeries.extend`. */
  advance(columns: IndicatorColumns, from: number, count: number): void {
    const { core } = this;
    let keep = Math.max(0, Math.min(from, count));
    if (keep === this.length - 1 && this.beforeLast !== undefined) {
      this.state = this.beforeLast;
    } else if (keep !== this.length) {
      keep = 0;
      this.state = core.fresh();
    }
    if (keep !== this.length || count !== this.length) this.beforeLast = undefined;
    // Appending keeps the outputs as they are: they may have been sized ahead (`reserve`).
    if (keep < this.length) core.truncate(keep);
    if (count > keep) {
      core.run(this.state, columns, keep, count - 1);
      this.beforeLast = core.copy(this.state);
      core.run(this.state, columns, count - 1, count);
    }
    this.length = count;
  }
}

interface BarValues {
  high: number;
  low: number;
  close: number;
  volume: number;
}

function valuesOf(bar: IndicatorBar): BarValues {
  return { high: bar.high, low: bar.low, close: bar.close, volume: bar.volume };
}

function sameValues(bar: IndicatorBar, seen: BarValues | undefined): boolean {
  return (
    seen !== undefined &&
    bar.high === seen.high &&
    bar.low === seen.low &&
    bar.close === seen.close &&
    bar.volume === seen.volume
  );
}

/** The object forms: which entries are still valid is found by comparing bars with those seen. */
function incremental<State, Result>(
  core: SeriesCore<State>,
  fields: FieldSet,
  result: () => Result,
): IncrementalSeries<Result> {
  const run = new SeriesRun(core);
  const columns = new CopiedColumns(fields);
  let first: BarValues | undefined;
  let last: BarValues | undefined;
  let secondLast: BarValues | undefined;

  const reusable = (bars: readonly IndicatorBar[]): number => {
    const { length } = run;
    if (length === 0 || bars.length === 0 || !sameValues(bars[0], first)) return 0;
    if (bars.length >= length && sameValues(bars[length - 1], last)) return length;
    if (length >= 2 && bars.length >= length - 1 && sameValues(bars[length - 2], secondLast))
      return length - 1;
    return 0;
  };

  return {
    update(bars) {
      const keep = reusable(bars);
      columns.write(bars, keep);
      run.advance(columns, keep, bars.length);
      const length = bars.length;
      first = length > 0 ? valuesOf(bars[0]) : undefined;
      last = length > 0 ? valuesOf(bars[length - 1]) : undefined;
      secondLast = length > 1 ? valuesOf(bars[length - 2]) : undefined;
      return result();
    },
  };
}
