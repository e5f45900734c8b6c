import type { Bar } from '../../../market/market-types';
import { isMinutePeriod, type BarPeriod } from '../../../market/bar-period';
import { createColumnResampler, type BarColumns, type ColumnResampler } from '../../../market/bar-columns';
import {
  createColumnKdj,
  createColumnMacd,
  createColumnMovingAverage,
  type ColumnSeries,
  type KdjSeries,
  type MacdSeries,
} from '../../../market/indicators';
import type { KdjSetting, MacdSetting, MovingAverageSetting } from '../../chart-settings';
import { buildSourceIndexMap, extendSourceIndexMap, type SourceIndexMap } from './source-index-map';

/** What the chart draws besides the candles: which series it needs. */
export interface SeriesNeeds {
  movingAverages: readonly MovingAverageSetting[];
  macd: MacdSetting;
  kdj: KdjSetting;
  /** The listed indicator panes; an unlisted indicator is not computed. */
  indicators: readonly string[];
}

/**
 * The series of one period's display bars. A missing value is NaN. An array may run past the
 * display bars (room kept for bars still to be revealed): only its first `bars.length` entries
 * are the series.
 */
export interface ChartSeriesValues {
  /** Aligned with the moving-average settings; null for a hidden line. */
  movingAverages: readonly (readonly number[] | null)[];
  volumeMa5: readonly number[];
  volumeMa10: readonly number[];
  /** Null while MACD is not listed. */
  macd: MacdSeries | null;
  /** Null while KDJ is not listed. */
  kdj: KdjSeries | null;
}

/** One period's display bars and everything derived from them; a new object whenever they change. */
export interface ChartData {
  period: BarPeriod;
  bars: BarColumns;
  indexMap: SourceIndexMap;
  values: ChartSeriesValues;
}

export interface ShownData {
  data: ChartData;
  /** The period asked for while it is still being prepared (the data shown is another's); else null. */
  pending: BarPeriod | null;
}

export interface PeriodStore {
  /**
   * The data to show for `period`. A period kept from earlier is caught up at once, as is any
   * period that is cheap to make; a minute period that is far behind is prepared by `work` while
   * the period shown before stays on screen. Asking for another period drops that preparation
   * (what was done is kept for later).
   */
  show(bars: readonly Bar[], period: BarPeriod, needs: SeriesNeeds): ShownData;
  /**
   * Works on the pending period until `shouldYield` says stop; answers whether work is left.
   * Once it answers false, the next `show` of that period shows it.
   */
  work(bars: readonly Bar[], needs: SeriesNeeds, shouldYield: () => boolean): boolean;
}

/** Minute periods kept besides the shown one: the previous one, for switching back and forth. */
const keptMinutePeriods = 2;
/** A minute period at most this many days behind is caught up at once (48 bars a day). */
const catchUpAtOnceDays = 120;
/** Days read per step of the pending work, between checks of the time left. */
const daysPerStep = 40;
/** Entries beyond which a series being computed is sized ahead. */
const longSeries = 4096;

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

/** One display period: its resampled bars, index map and one series per indicator. */
class PeriodEntry {
  readonly resampler: ColumnResampler;
  private indexMap: SourceIndexMap;
  private readonly series = new Map<string, KeptSeries>();
  private readonly spareArrays: number[][] = [];
  private snapshot: ChartData | null = null;
  private changed = true;
  private needsSeen: SeriesNeeds | null = null;
  private needsKey = '';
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
        changedFrom === 0 ? buildSourceIndexMap(columns) : extendSourceIndexMap(this.indexMap, columns, changedFrom);
      for (const kept of this.series.values()) kept.valid = Math.min(kept.valid, changedFrom);
    }
    return done;
  }

  /** Keeps the series the settings name and drops the others. */
  keep(needs: SeriesNeeds): void {
    if (this.needsSeen === needs) return;
    this.needsSeen = needs;
    // Callers may hand equal settings in fresh objects: only a real change makes new data.
    const key = JSON.stringify([needs.movingAverages, needs.macd, needs.kdj, needs.indicators]);
    if (key === this.needsKey) return;
    this.needsKey = key;
    const named = new Set<string>([averageKey('volume', 5), averageKey('volume', 10), macdKey(needs.macd), kdjKey(needs.kdj)]);
    for (const setting of needs.movingAverages) if (setting.visible) named.add(averageKey('close', setting.period));
    for (const [name, kept] of this.series) {
      if (named.has(name)) continue;
      this.series.delete(name);
      // An average the trainee just edited away leaves its array for the next one.
      if (name.startsWith('close:') && this.spareArrays.length < 2) this.spareArrays.push(kept.series.values as number[]);
    }
    this.changed = true;
  }

  private get(key: string, make: () => AnySeries): AnySeries {
    let kept = this.series.get(key);
    if (kept === undefined) {
      kept = { series: make(), valid: 0 };
      this.series.set(key, kept);
    }
    return kept.series;
  }

  /** The series `needs` draws, each created when missing. */
  private wanted(needs: SeriesNeeds): KeptSeries[] {
    const list: KeptSeries[] = [];
    const add = (key: string, make: () => AnySeries) => {
      this.get(key, make);
      list.push(this.series.get(key) as KeptSeries);
    };
    for (const setting of needs.movingAverages) {
      if (setting.visible) {
        add(averageKey('close', setting.period), () => createColumnMovingAverage(setting.period, 'close', this.spareArrays.pop()) as AnySeries);
      }
    }
    add(averageKey('volume', 5), () => createColumnMovingAverage(5, 'volume') as AnySeries);
    add(averageKey('volume', 10), () => createColumnMovingAverage(10, 'volume') as AnySeries);
    const { macd, kdj } = needs;
    if (needs.indicators.includes('MACD')) {
      add(macdKey(macd), () => createColumnMacd(macd.fastPeriod, macd.slowPeriod, macd.signalPeriod) as AnySeries);
    }
    if (needs.indicators.includes('KDJ')) {
      add(kdjKey(kdj), () => createColumnKdj(kdj.period, kdj.kSmoothing, kdj.dSmoothing) as AnySeries);
    }
    return list;
  }

  /**
   * Extends the wanted series towards the display bars, a step at a time while `shouldYield`
   * allows (all at once without it); answers whether they are complete.
   */
  compute(needs: SeriesNeeds, shouldYield?: () => boolean): boolean {
    this.keep(needs);
    const { columns } = this.resampler;
    const count = columns.length;
    // Steps of a whole number of synthetic days' bars keep slices of equal cost.
    const step = shouldYield === undefined ? count : 48 * daysPerStep;
    for (const kept of this.wanted(needs)) {
      // A long series is sized once, with room for the bars still to be revealed, so neither
      // its slices nor later replay steps copy it again.
      if (count - kept.valid > longSeries) kept.series.reserve(count + Math.ceil(count / 8) + 1024);
      while (kept.valid < count) {
        const to = Math.min(count, kept.valid + step);
        kept.series.extend(columns, kept.valid, to);
        kept.valid = to;
        this.changed = true;
        if (to < count && shouldYield?.() === true) return false;
      }
    }
    return true;
  }

  data(needs: SeriesNeeds): ChartData {
    if (!this.changed && this.snapshot !== null) return this.snapshot;
    const value = (key: string) => this.series.get(key)?.series.values;
    const { macd, kdj } = needs;
    this.snapshot = {
      period: this.period,
      bars: this.resampler.columns,
      indexMap: this.indexMap,
      values: {
        movingAverages: needs.movingAverages.map((setting) =>
          setting.visible ? ((value(averageKey('close', setting.period)) as readonly number[] | undefined) ?? null) : null,
        ),
        volumeMa5: (value(averageKey('volume', 5)) as readonly number[] | undefined) ?? [],
        volumeMa10: (value(averageKey('volume', 10)) as readonly number[] | undefined) ?? [],
        macd: needs.indicators.includes('MACD') ? ((value(macdKey(macd)) as MacdSeries | undefined) ?? null) : null,
        kdj: needs.indicators.includes('KDJ') ? ((value(kdjKey(kdj)) as KdjSeries | undefined) ?? null) : null,
      },
    };
    this.changed = false;
    return this.snapshot;
  }
}

export function createPeriodStore(): PeriodStore {
  const entries = new Map<BarPeriod, PeriodEntry>();
  let shown: PeriodEntry | null = null;
  let pending: PeriodEntry | null = null;
  let clock = 0;

  const entryOf = (period: BarPeriod): PeriodEntry => {
    let entry = entries.get(period);
    if (entry === undefined) {
      entry = new PeriodEntry(period);
      if (isMinutePeriod(period)) {
        const minutes = [...entries.values()].filter((e) => isMinutePeriod(e.period) && e !== shown && e !== pending);
        minutes.sort((a, b) => a.lastUsed - b.lastUsed);
        const kept = [...entries.values()].filter((e) => isMinutePeriod(e.period)).length;
        for (let excess = kept + 1 - keptMinutePeriods; excess > 0 && minutes.length > 0; excess -= 1) {
          entries.delete((minutes.shift() as PeriodEntry).period);
        }
      }
      entries.set(period, entry);
    }
    clock += 1;
    entry.lastUsed = clock;
    return entry;
  };

  const catchUp = (entry: PeriodEntry, bars: readonly Bar[], needs: SeriesNeeds): ChartData => {
    entry.read(bars);
    entry.compute(needs);
    return entry.data(needs);
  };

  return {
    show(bars, period, needs) {
      const entry = entryOf(period);
      const slow = isMinutePeriod(period) && entry.behind(bars) > catchUpAtOnceDays;
      if (!slow || shown === null || shown === entry) {
        pending = null;
        shown = entry;
        return { data: catchUp(entry, bars, needs), pending: null };
      }
      pending = entry;
      return { data: catchUp(shown, bars, needs), pending: period };
    },
    work(bars, needs, shouldYield) {
      const entry = pending;
      if (entry === null) return false;
      // The bars first, then the series over all of them: their arrays are then sized once.
      while (entry.behind(bars) > 0) {
        entry.read(bars, daysPerStep);
        if (shouldYield()) return true;
      }
      if (!entry.compute(needs, shouldYield)) return true;
      // Ready: the next `show` of it finds nothing behind.
      pending = null;
      return false;
    },
  };
}
