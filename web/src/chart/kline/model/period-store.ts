import type { Bar } from '../../../market/market-types';
import { isMinutePeriod, type BarPeriod } from '../../../market/bar-period';
import {
  createColumnResampler,
  type BarColumns,
  type ColumnResampler,
} from '../../../market/bar-columns';
import {
  createColumnKdj,
  createColumnMacd,
  createColumnMovingAverage,
  type ColumnKdjSeries,
  type ColumnMacdSeries,
  type ColumnSeries,
} from '../../../market/indicators';
import type {
  IndicatorName,
  KdjSetting,
  MacdSetting,
  MovingAverageSetting,
} from '../../chart-settings';
import { buildSourceIndexMap, extendSourceIndexMap, type SourceIndexMap } from './source-index-map';

/** What the chart draws besides the candles: which series it needs. */
export interface SeriesNeeds {
  movingAverages: readonly MovingAverageSetting[];
  macd: MacdSetting;
  kdj: KdjSetting;
  /** The listed indicator panes; an unlisted indicator is not computed. */
  indicators: readonly IndicatorName[];
}

/**
 * The series of one period's display bars. A missing value is NaN. An array may run past the
 * display bars (room kept for bars still to be revealed): only its first `bars.length` entries
 * are the series.
 */
export interface ChartSeriesValues {
  /** Aligned with the moving-average settings; null for a hidden line. */
  movingAverages: readonly (ArrayLike<number> | null)[];
  volumeMa5: ArrayLike<number>;
  volumeMa10: ArrayLike<number>;
  /** Null while MACD is not listed. */
  macd: ColumnMacdSeries | null;
  /** Null while KDJ is not listed. */
  kdj: ColumnKdjSeries | null;
}

/** One period's display bars and everything derived from them; a new object whenever they change. */
export interface ChartData {
  period: BarPeriod;
  bars: BarColumns;
  indexMap: SourceIndexMap;
  values: ChartSeriesValues;
  /** The settings the values were computed for: while new ones are prepared, the earlier ones. */
  needs: SeriesNeeds;
}

export interface ShownData {
  data: ChartData;
  /** The period asked for while it is still being prepared (the data shown is another's); else null. */
  pending: BarPeriod | null;
  /** True while series for changed settings are prepared (the data shows the earlier settings). */
  preparing: boolean;
}

export interface PeriodStore {
  /**
   * The data to show for `period`. A period kept from earlier is caught up at once, as is any
   * period that is cheap to make; a minute period that is far behind is prepared by `work` while
   * the period shown before stays on screen. Asking for another period drops that preparation
   * (what was done is kept for later). Likewise a series that changed settings need over a long
   * history (an average's new period, a newly listed indicator) is prepared by `work` while the
   * earlier series stay on screen.
   */
  show(bars: readonly Bar[], period: BarPeriod, needs: SeriesNeeds): ShownData;
  /**
   * Works on what is being prepared until `shouldYield` says stop; answers whether work is left.
   * Once it answers false, the next `show` shows the result.
   */
  work(bars: readonly Bar[], needs: SeriesNeeds, shouldYield: () => boolean): boolean;
}

/** Minute periods kept besides the shown one: the previous one, for switching back and forth. */
const keptMinutePeriods = 2;
/** A minute period at most this many days behind is caught up at once (48 bars a day). */
const catchUpAtOnceDays = 120;
/** Days read per step of the pending work, between checks of the time left. */
const daysPerStep = 40;
/** Series entries per step of the pending work: a whole number of synthetic days' bars. */
const entriesPerStep = 48 * daysPerStep;
/** Entries beyond which a series being computed is sized ahead. */
const longSeries = 4096;
/** Missing series entries up to which changed settings are computed at once. */
const recomputeAtOnce = 65_536;

type AnySeries = ColumnSeries<unknown>;

interface KeptSeries {
  series: AnySeries;
  /** Entries still matching the display bars. */
  valid: number;
}

function averageKey(field: 'close' | 'volume', period: number): string {
  return `${field}:${Number.isNaN(period) ? 'NaN' : Math.max(1, Math.round(period))}`;
}

function macdKey(setting: MacdSetting): string {
  return `macd:${setting.fastPeriod},${setting.slowPeriod},${setting.signalPeriod}`;
}

function kdjKey(setting: KdjSetting): string {
  return `kdj:${setting.period},${setting.kSmoothing},${setting.dSmoothing}`;
}

/** The names of the series that `needs` draws. */
function seriesNames(needs: SeriesNeeds): string[] {
  const names: string[] = [];
  for (const setting of needs.movingAverages)
    if (setting.visible) names.push(averageKey('close', setting.period));
  names.push(averageKey('volume', 5), averageKey('volume', 10));
  if (needs.indicators.includes('MACD')) names.push(macdKey(needs.macd));
  if (needs.indicators.includes('KDJ')) names.push(kdjKey(needs.kdj));
  return names;
}

const needsKeys = new WeakMap<SeriesNeeds, string>();

/** Equal settings handed in fresh objects give the same key: only a real change makes new data. */
function needsKey(needs: SeriesNeeds): string {
  let key = needsKeys.get(needs);
  if (key === undefined) {
    key = JSON.stringify([needs.movingAverages, needs.macd, needs.kdj, needs.indicators]);
    needsKeys.set(needs, key);
  }
  return key;
}

/** One display period: its resampled bars, index map and one series per indicator. */
class PeriodEntry {
  readonly resampler: ColumnResampler;
  private indexMap: SourceIndexMap;
  private readonly series = new Map<string, KeptSeries>();
  private readonly spareArrays: Float64Array[] = [];
  private snapshot: ChartData | null = null;
  private changed = true;
  private keptNames = '';
  /** The settings of the data last shown; null before any was. */
  shownNeeds: SeriesNeeds | null = null;
  lastUsed = 0;

  constructor(readonly period: BarPeriod) {
    this.resampler = createColumnResampler(period);
    this.indexMap = buildSourceIndexMap(this.resampler.columns);
  }

  /** Source bars not read yet. */
  behind(bars: readonly Bar[]): number {
    const { consumed } = this.resampler;
    // An input that does not continue what was read starts afresh: all of it is behind.
    if (consumed > bars.length || consumed === 0) return bars.length;
    return bars.length - consumed;
  }

  /** Reads up to `budget` further source bars; answers whether all are read. */
  read(bars: readonly Bar[], budget?: number): boolean {
    const before = this.resampler.columns.length;
    const consumed = this.resampler.consumed;
    const { changedFrom, done } = this.resampler.update(bars, budget);
    const { columns } = this.resampler;
    if (changedFrom < before || columns.length !== before || this.resampler.consumed !== consumed) {
      this.changed = true;
      this.indexMap =
        changedFrom === 0
          ? buildSourceIndexMap(columns)
          : extendSourceIndexMap(this.indexMap, columns, changedFrom);
      for (const kept of this.series.values()) kept.valid = Math.min(kept.valid, changedFrom);
    }
    return done;
  }

  /** Keeps the series that any of `list` draws and drops the others. */
  keep(list: readonly SeriesNeeds[]): void {
    const named = new Set<string>(list.flatMap(seriesNames));
    const names = [...named].sort().join('|');
    if (names === this.keptNames) return;
    this.keptNames = names;
    for (const [name, kept] of this.series) {
      if (named.has(name)) continue;
      this.series.delete(name);
      // An average the trainee just edited away leaves its array for the next one.
      if (name.startsWith('close:') && this.spareArrays.length < 2)
        this.spareArrays.push(kept.series.values as Float64Array);
    }
    // The data of settings shown stays as it is: only the series of other settings come and go.
  }

  private get(key: string, make: () => AnySeries): KeptSeries {
    let kept = this.series.get(key);
    if (kept === undefined) {
      kept = { series: make(), valid: 0 };
      this.series.set(key, kept);
    }
    return kept;
  }

  /** The series `needs` draws, each created when missing. */
  private wanted(needs: SeriesNeeds): KeptSeries[] {
    const list: KeptSeries[] = [];
    for (const setting of needs.movingAverages) {
      if (setting.visible) {
        list.push(
          this.get(
            averageKey('close', setting.period),
            () =>
              createColumnMovingAverage(
                setting.period,
                'close',
                this.spareArrays.pop(),
              ) as AnySeries,
          ),
        );
      }
    }
    list.push(
      this.get(averageKey('volume', 5), () => createColumnMovingAverage(5, 'volume') as AnySeries),
    );
    list.push(
      this.get(
        averageKey('volume', 10),
        () => createColumnMovingAverage(10, 'volume') as AnySeries,
      ),
    );
    const { macd, kdj } = needs;
    if (needs.indicators.includes('MACD')) {
      list.push(
        this.get(
          macdKey(macd),
          () => createColumnMacd(macd.fastPeriod, macd.slowPeriod, macd.signalPeriod) as AnySeries,
        ),
      );
    }
    if (needs.indicators.includes('KDJ')) {
      list.push(
        this.get(
          kdjKey(kdj),
          () => createColumnKdj(kdj.period, kdj.kSmoothing, kdj.dSmoothing) as AnySeries,
        ),
      );
    }
    return list;
  }

  /** Series entries that `needs` still lacks. */
  missing(needs: SeriesNeeds): number {
    const count = this.resampler.columns.length;
    let missing = 0;
    for (const kept of this.wanted(needs)) missing += count - kept.valid;
    return missing;
  }

  /**
   * Extends the series `needs` draws towards the display bars, a step at a time while
   * `shouldYield` allows (all at once without it); answers whether they are complete.
   */
  compute(needs: SeriesNeeds, shouldYield?: () => boolean): boolean {
    const { columns } = this.resampler;
    const count = columns.length;
    const step = shouldYield === undefined ? count : entriesPerStep;
    for (const kept of this.wanted(needs)) {
      // A long series is sized once, with room for the bars still to be revealed: its typed
      // arrays are then filled a slice at a time, and neither slices nor later replay steps
      // copy it into a larger one.
      if (count - kept.valid > longSeries) {
        kept.series.reserve(count, Math.ceil(count / 8) + 1024);
        this.changed = true;
      }
      while (kept.valid < count) {
        const to = Math.min(count, kept.valid + step);
        kept.series.extend(columns, kept.valid, to);
        kept.valid = to;
        this.changed = true;
        if (shouldYield?.() === true) return false;
      }
    }
    return true;
  }

  data(needs: SeriesNeeds): ChartData {
    if (
      !this.changed &&
      this.snapshot !== null &&
      needsKey(this.snapshot.needs) === needsKey(needs)
    )
      return this.snapshot;
    const value = (key: string) => this.series.get(key)?.series.values;
    const { macd, kdj } = needs;
    this.snapshot = {
      period: this.period,
      bars: this.resampler.columns,
      indexMap: this.indexMap,
      values: {
        movingAverages: needs.movingAverages.map((setting) =>
          setting.visible
            ? ((value(averageKey('close', setting.period)) as Float64Array | undefined) ?? null)
            : null,
        ),
        volumeMa5: (value(averageKey('volume', 5)) as Float64Array | undefined) ?? [],
        volumeMa10: (value(averageKey('volume', 10)) as Float64Array | undefined) ?? [],
        macd: needs.indicators.includes('MACD')
          ? ((value(macdKey(macd)) as ColumnMacdSeries | undefined) ?? null)
          : null,
        kdj: needs.indicators.includes('KDJ')
          ? ((value(kdjKey(kdj)) as ColumnKdjSeries | undefined) ?? null)
          : null,
      },
      needs,
    };
    this.changed = false;
    return this.snapshot;
  }

  /**
   * The entry's data for `needs` after reading `bars`: at once when that is cheap, else the
   * data of the settings shown before while the new series are prepared.
   */
  present(bars: readonly Bar[], needs: SeriesNeeds): { data: ChartData; preparing: boolean } {
    this.read(bars);
    const previous = this.shownNeeds;
    if (previous !== null && needsKey(previous) !== needsKey(needs)) {
      this.keep([previous, needs]);
      if (this.missing(needs) > recomputeAtOnce) {
        this.compute(previous);
        return { data: this.data(previous), preparing: true };
      }
    }
    this.keep([needs]);
    this.compute(needs);
    this.shownNeeds = needs;
    return { data: this.data(needs), preparing: false };
  }
}

export function createPeriodStore(): PeriodStore {
  const entries = new Map<BarPeriod, PeriodEntry>();
  let shown: PeriodEntry | null = null;
  let pending: PeriodEntry | null = null;
  /** The shown entry while series for changed settings are prepared in it. */
  let preparing: PeriodEntry | null = null;
  let clock = 0;

  const present = (entry: PeriodEntry, bars: readonly Bar[], needs: SeriesNeeds) => {
    const result = entry.present(bars, needs);
    preparing = result.preparing ? entry : null;
    return result;
  };

  const entryOf = (period: BarPeriod): PeriodEntry => {
    let entry = entries.get(period);
    if (entry === undefined) {
      entry = new PeriodEntry(period);
      if (isMinutePeriod(period)) {
        const minutes = [...entries.values()].filter(
          (e) => isMinutePeriod(e.period) && e !== shown && e !== pending,
        );
        minutes.sort((a, b) => a.lastUsed - b.lastUsed);
        const kept = [...entries.values()].filter((e) => isMinutePeriod(e.period)).length;
        for (
          let excess = kept + 1 - keptMinutePeriods;
          excess > 0 && minutes.length > 0;
          excess -= 1
        ) {
          entries.delete((minutes.shift() as PeriodEntry).period);
        }
      }
      entries.set(period, entry);
    }
    clock += 1;
    entry.lastUsed = clock;
    return entry;
  };

  return {
    show(bars, period, needs) {
      const entry = entryOf(period);
      const slow = isMinutePeriod(period) && entry.behind(bars) > catchUpAtOnceDays;
      if (!slow || shown === null || shown === entry) {
        pending = null;
        shown = entry;
        return { ...present(entry, bars, needs), pending: null };
      }
      pending = entry;
      return { ...present(shown, bars, needs), pending: period };
    },
    work(bars, needs, shouldYield) {
      const entry = pending ?? preparing;
      if (entry === null) return false;
      // The bars first, then the series over all of them: their arrays then grow in one run.
      while (entry.behind(bars) > 0) {
        entry.read(bars, daysPerStep);
        if (shouldYield()) return true;
      }
      if (entry !== pending)
        entry.keep(entry.shownNeeds === null ? [needs] : [entry.shownNeeds, needs]);
      else entry.keep([needs]);
      if (!entry.compute(needs, shouldYield)) return true;
      // Ready: the next `show` finds nothing behind and nothing missing.
      if (entry === pending) pending = null;
      else preparing = null;
      return false;
    },
  };
}
