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
  const core = new MacdCore(fastPeriod, slowPeriod, signalPeriod);
  runFull(core, bars);
  return core.series;
}

export function computeKdj(
  bars: readonly IndicatorBar[],
  period = 9,
  kSmoothing = 3,
  dSmoothing = 3,
): KdjSeries {
  const core = new KdjCore(period, kSmoothing, dSmoothing);
  runFull(core, bars);
  return core.series;
}

/** Simple moving average of the close; the period is rounded (halves up), at least 1. */
export function movingAverage(bars: readonly IndicatorBar[], period: number): MovingAverageSeries {
  const core = new MovingAverageCore(period, 'close');
  runFull(core, bars);
  return core.series;
}

/** Simple moving average of the volume, by the same rule as `movingAverage`. */
export function volumeMovingAverage(bars: readonly IndicatorBar[], period: number): MovingAverageSeries {
  const core = new MovingAverageCore(period, 'volume');
  runFull(core, bars);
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
  const core = new MovingAverageCore(period, field);
  return incremental(core, () => core.series);
}

export function createMacdSeries(fastPeriod = 12, slowPeriod = 26, signalPeriod = 9): IncrementalSeries<MacdSeries> {
  const core = new MacdCore(fastPeriod, slowPeriod, signalPeriod);
  return incremental(core, () => core.series);
}

export function createKdjSeries(period = 9, kSmoothing = 3, dSmoothing = 3): IncrementalSeries<KdjSeries> {
  const core = new KdjCore(period, kSmoothing, dSmoothing);
  return incremental(core, () => core.series);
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
export function createIndicatorSeries(settings: IndicatorSeriesSettings): IncrementalSeries<ChartIndicatorValues> {
  const averages = settings.movingAverages.map((entry) =>
    entry.visible ? new MovingAverageCore(entry.period, 'close') : null,
  );
  const volumeMa5 = new MovingAverageCore(5, 'volume');
  const volumeMa10 = new MovingAverageCore(10, 'volume');
  const macd = new MacdCore(settings.macd.fastPeriod, settings.macd.slowPeriod, settings.macd.signalPeriod);
  const kdj = new KdjCore(settings.kdj.period, settings.kdj.kSmoothing, settings.kdj.dSmoothing);
  const cores: SeriesCore<unknown>[] = [volumeMa5, volumeMa10, macd, kdj];
  for (const core of averages) if (core !== null) cores.push(core);
  const values: ChartIndicatorValues = {
    movingAverages: averages.map((core) => (core === null ? null : core.series)),
    volumeMa5: volumeMa5.series,
    volumeMa10: volumeMa10.series,
    macd: macd.series,
    kdj: kdj.series,
  };
  return incremental(new CompositeCore(cores), () => values);
}

// ---------------------------------------------------------------------------------------------
// Series cores: a state that is advanced over a run of bars and writes its outputs at each index.
// The full functions and the incremental forms run the same cores, which is what makes them agree
// bit for bit. Each core runs its own loop over a range of bars, which keeps the hot loops small
// and free of a call per bar and core.

interface SeriesCore<State> {
  fresh(): State;
  copy(state: State): State;
  /** Advances `state` over bars[from..to-1] and writes the outputs at those indices. */
  run(state: State, bars: readonly IndicatorBar[], from: number, to: number): void;
  /** Drops outputs from `length` on. */
  truncate(length: number): void;
}

/**
 * Sizes an output array for a long run at once. Growing a long array element by element copies it
 * over and over, which dominates a full computation over hundreds of thousands of bars; every
 * index up to `length` is written by the run that follows, so no hole is left.
 */
function reserve(values: unknown[], from: number, to: number): void {
  if (to - from > 64 && values.length < to) values.length = to;
}

/**
 * `reserve` for an array that holds only numbers. An empty array is first given one fractional
 * number (overwritten by the run, which starts at index 0), so that it is sized once as an array
 * of doubles rather than sized for small integers and then copied into doubles at the first
 * fraction.
 */
function reserveNumbers(values: number[], from: number, to: number): void {
  if (to - from <= 64 || values.length >= to) return;
  if (values.length === 0 && from === 0) values.push(0.5);
  values.length = to;
}

function runFull<State>(core: SeriesCore<State>, bars: readonly IndicatorBar[]): void {
  core.run(core.fresh(), bars, 0, bars.length);
}

class MovingAverageCore implements SeriesCore<{ sum: number }> {
  readonly series: MovingAverageSeries = [];
  private readonly period: number;

  constructor(
    period: number,
    private readonly field: MovingAverageField,
  ) {
    // A period that is not a number cannot fill a window: all nulls.
    this.period = Number.isNaN(period) ? Number.POSITIVE_INFINITY : Math.max(1, Math.round(period));
  }

  fresh(): { sum: number } {
    return { sum: 0 };
  }

  copy(state: { sum: number }): { sum: number } {
    return { sum: state.sum };
  }

  run(state: { sum: number }, bars: readonly IndicatorBar[], from: number, to: number): void {
    const { period, series } = this;
    reserve(series, from, to);
    let sum = state.sum;
    // One loop per field keeps each loop's reads of the bars simple.
    if (this.field === 'volume') {
      for (let i = from; i < to; i++) {
        sum += bars[i].volume;
        if (i >= period) sum -= bars[i - period].volume;
        series[i] = i < period - 1 ? null : sum / period;
      }
    } else {
      for (let i = from; i < to; i++) {
        sum += bars[i].close;
        if (i >= period) sum -= bars[i - period].close;
        series[i] = i < period - 1 ? null : sum / period;
      }
    }
    state.sum = sum;
  }

  truncate(length: number): void {
    this.series.length = length;
  }
}

interface MacdState {
  fast: number;
  slow: number;
  dea: number;
}

class MacdCore implements SeriesCore<MacdState> {
  readonly series: MacdSeries = { dif: [], dea: [], histogram: [] };
  private readonly fastAlpha: number;
  private readonly slowAlpha: number;
  private readonly signalAlpha: number;

  constructor(fastPeriod: number, slowPeriod: number, signalPeriod: number) {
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

  run(state: MacdState, bars: readonly IndicatorBar[], from: number, to: number): void {
    const { fastAlpha, slowAlpha, signalAlpha } = this;
    const fastKeep = 1 - fastAlpha;
    const slowKeep = 1 - slowAlpha;
    const signalKeep = 1 - signalAlpha;
    const { dif: difs, dea: deas, histogram } = this.series;
    reserveNumbers(difs, from, to);
    reserveNumbers(deas, from, to);
    reserveNumbers(histogram, from, to);
    let { fast, slow, dea } = state;
    for (let i = from; i < to; i++) {
      const close = bars[i].close;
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
    this.series.dif.length = length;
    this.series.dea.length = length;
    this.series.histogram.length = length;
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

class KdjCore implements SeriesCore<KdjState> {
  readonly series: KdjSeries = { k: [], d: [], j: [] };

  constructor(
    private readonly period: number,
    private readonly kSmoothing: number,
    private readonly dSmoothing: number,
  ) {}

  fresh(): KdjState {
    return { k: 50, d: 50, highs: new WindowExtreme(true), lows: new WindowExtreme(false) };
  }

  copy(state: KdjState): KdjState {
    return { k: state.k, d: state.d, highs: state.highs.clone(), lows: state.lows.clone() };
  }

  run(state: KdjState, bars: readonly IndicatorBar[], from: number, to: number): void {
    const { period, kSmoothing, dSmoothing } = this;
    const kKeep = kSmoothing - 1;
    const dKeep = dSmoothing - 1;
    const { highs, lows } = state;
    const { k: ks, d: ds, j: js } = this.series;
    reserveNumbers(ks, from, to);
    reserveNumbers(ds, from, to);
    reserveNumbers(js, from, to);
    let { k, d } = state;
    for (let i = from; i < to; i++) {
      // A fractional window start is cut to its whole part: period 9.5 gives windows of 10 bars.
      const start = Math.max(0, Math.floor(i - period + 1));
      const bar = bars[i];
      highs.push(i, bar.high);
      lows.push(i, bar.low);
      const high = highs.extremeFrom(start);
      const low = lows.extremeFrom(start);
      const rsv = high === low ? 50 : ((bar.close - low) / (high - low)) * 100;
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
    this.series.k.length = length;
    this.series.d.length = length;
    this.series.j.length = length;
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

  run(state: unknown[], bars: readonly IndicatorBar[], from: number, to: number): void {
    // The cores are independent, so each runs over the whole range in turn.
    for (let n = 0; n < this.cores.length; n++) this.cores[n].run(state[n], bars, from, to);
  }

  truncate(length: number): void {
    for (const core of this.cores) core.truncate(length);
  }
}

// ---------------------------------------------------------------------------------------------
// The incremental driver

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

function incremental<State, Result>(core: SeriesCore<State>, result: () => Result): IncrementalSeries<Result> {
  let length = 0;
  let state = core.fresh();
  // The state just before bars[length - 1] was stepped, so that a replaced last bar can be redone.
  let beforeLast: State | undefined;
  let first: BarValues | undefined;
  let last: BarValues | undefined;
  let secondLast: BarValues | undefined;

  const reusable = (bars: readonly IndicatorBar[]): number => {
    if (length === 0 || bars.length === 0 || !sameValues(bars[0], first)) return 0;
    if (bars.length >= length && sameValues(bars[length - 1], last)) return length;
    if (length >= 2 && beforeLast !== undefined && bars.length >= length - 1 && sameValues(bars[length - 2], secondLast)) {
      return length - 1;
    }
    return 0;
  };

  return {
    update(bars) {
      const keep = reusable(bars);
      if (keep === length - 1 && beforeLast !== undefined) {
        state = beforeLast;
      } else if (keep !== length) {
        state = core.fresh();
      }
      if (keep !== length || bars.length !== length) beforeLast = undefined;
      core.truncate(keep);
      if (bars.length > keep) {
        core.run(state, bars, keep, bars.length - 1);
        beforeLast = core.copy(state);
        core.run(state, bars, bars.length - 1, bars.length);
      }
      length = bars.length;
      first = length > 0 ? valuesOf(bars[0]) : undefined;
      last = length > 0 ? valuesOf(bars[length - 1]) : undefined;
      secondLast = length > 1 ? valuesOf(bars[length - 2]) : undefined;
      return result();
    },
  };
}
