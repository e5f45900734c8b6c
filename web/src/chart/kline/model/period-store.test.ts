import { describe, expect, it } from 'vitest';
import { aggregateBars } from '../../../market/bar-period';
import { computeMacd, movingAverage } from '../../../market/indicators';
import { defaultChartSettings } from '../../chart-settings';
import { randomDailyBars } from '../../../testing/bar-factory';
import { createPeriodStore, type SeriesNeeds } from './period-store';

const daily = randomDailyBars(600, 9);

function needs(overrides: Partial<SeriesNeeds> = {}): SeriesNeeds {
  return {
    movingAverages: defaultChartSettings.movingAverages,
    macd: defaultChartSettings.macd,
    kdj: defaultChartSettings.kdj,
    indicators: ['MACD'],
    ...overrides,
  };
}

/** Runs the pending work to its end, counting the slices (each allowed one step). */
function finish(
  store: ReturnType<typeof createPeriodStore>,
  bars = daily,
  settings = needs(),
): number {
  let slices = 0;
  while (store.work(bars, settings, () => true)) slices += 1;
  return slices + 1;
}

/**
 * A store showing minute5 over a history long enough that a series over its minute bars is not
 * computed in one go, prepared to the end.
 */
function minute5StoreOver(
  long: ReturnType<typeof randomDailyBars>,
): ReturnType<typeof createPeriodStore> {
  const store = createPeriodStore();
  store.show(long.slice(0, 10), 'minute5', needs());
  store.show(long, 'day', needs());
  store.show(long, 'minute5', needs());
  finish(store, long);
  return store;
}

/** The first `count` entries of a series (its arrays keep room past them), NaN as null. */
const nanToNull = (values: ArrayLike<number>, count = values.length) =>
  Array.from({ length: count }, (_, i) =>
    Number.isNaN(values[i] as number) ? null : (values[i] as number),
  );
const entries = (values: ArrayLike<number>, count: number) =>
  Array.from({ length: count }, (_, i) => values[i] as number);
const macdOf = (
  macd: { dif: ArrayLike<number>; dea: ArrayLike<number>; histogram: ArrayLike<number> } | null,
  count: number,
) =>
  macd && {
    dif: entries(macd.dif, count),
    dea: entries(macd.dea, count),
    histogram: entries(macd.histogram, count),
  };

describe('period store', () => {
  it('shows a period it can make at once, with the series of its display bars', () => {
    const store = createPeriodStore();
    const { data, pending } = store.show(daily, 'week', needs());
    const weeks = aggregateBars(daily, 'week');
    expect(pending).toBeNull();
    expect([data.period, data.bars.length]).toEqual(['week', weeks.length]);
    expect(nanToNull(data.values.movingAverages[0] as Float64Array, weeks.length)).toEqual(
      movingAverage(weeks, 5),
    );
    expect(macdOf(data.values.macd, weeks.length)).toEqual(computeMacd(weeks, 12, 26, 9));
    // KDJ is not listed, so it is not computed; hidden averages neither.
    expect(data.values.kdj).toBeNull();
    expect(data.values.movingAverages[3]).toBeNull();
  });

  it('keeps the old period on screen while a minute period is prepared in slices, then shows it', () => {
    const store = createPeriodStore();
    const day = store.show(daily, 'day', needs()).data;
    const asked = store.show(daily, 'minute5', needs());
    expect(asked.pending).toBe('minute5');
    expect(asked.data).toBe(day);
    expect(finish(store)).toBeGreaterThan(5);
    const ready = store.show(daily, 'minute5', needs());
    expect(ready.pending).toBeNull();
    expect(ready.data.bars.length).toBe(daily.length * 48);
    // The arrays keep room for bars still to come: only the first entries are the series.
    const count = ready.data.bars.length;
    expect(macdOf(ready.data.values.macd, count)).toEqual(
      computeMacd(aggregateBars(daily, 'minute5'), 12, 26, 9),
    );
  });

  it('gives up a preparation for another period, and resumes it from where it stopped', () => {
    const store = createPeriodStore();
    store.show(daily, 'day', needs());
    store.show(daily, 'minute5', needs());
    for (let i = 0; i < 3; i += 1) store.work(daily, needs(), () => true);
    const week = store.show(daily, 'week', needs());
    expect([week.data.period, week.pending]).toEqual(['week', null]);
    expect(store.work(daily, needs(), () => true)).toBe(false);
    store.show(daily, 'minute5', needs());
    const slices = finish(store);
    const fresh = createPeriodStore();
    fresh.show(daily, 'day', needs());
    fresh.show(daily, 'minute5', needs());
    expect(slices).toBeLessThan(finish(fresh));
  });

  it('catches a kept period up on return, after bars were revealed elsewhere', () => {
    const store = createPeriodStore();
    const start = daily.slice(0, 500);
    store.show(start, 'day', needs());
    store.show(start, 'minute5', needs());
    finish(store, start);
    const first = store.show(start, 'minute5', needs()).data;
    const later = daily.slice(0, 510);
    store.show(later, 'day', needs());
    const back = store.show(later, 'minute5', needs());
    expect(back.pending).toBeNull();
    // The same columns, extended by ten days.
    expect(back.data.bars).toBe(first.bars);
    expect(back.data.bars.length).toBe(510 * 48);
  });

  it('keeps day, the current and the previous minute period', () => {
    const store = createPeriodStore();
    const bars = daily.slice(0, 200);
    const show = (period: Parameters<typeof store.show>[1]) => {
      store.show(bars, period, needs());
      finish(store, bars);
      return store.show(bars, period, needs()).data.bars;
    };
    const day = show('day');
    const m5 = show('minute5');
    const m15 = show('minute15');
    expect(show('minute5')).toBe(m5);
    expect(show('minute30')).not.toBe(m5);
    // minute15 was the one used longest ago: it was dropped, minute5 kept.
    expect(show('minute5')).toBe(m5);
    expect(show('minute15')).not.toBe(m15);
    expect(show('day')).toBe(day);
  });

  it('recomputes only the series an edit changes', () => {
    const store = createPeriodStore();
    const before = store.show(daily, 'day', needs()).data.values;
    const averages = defaultChartSettings.movingAverages.map((setting, i) =>
      i === 1 ? { ...setting, period: 13 } : setting,
    );
    const after = store.show(daily, 'day', needs({ movingAverages: averages })).data.values;
    expect(after.macd?.dif).toBe(before.macd?.dif);
    expect(after.movingAverages[0]).toBe(before.movingAverages[0]);
    expect(nanToNull(after.movingAverages[1] as Float64Array, daily.length)).toEqual(
      movingAverage(daily, 13),
    );
    expect(nanToNull(after.movingAverages[0] as Float64Array, daily.length)).toEqual(
      movingAverage(daily, 5),
    );
  });

  it('keeps the earlier average on screen while a changed one is prepared over a long history, in slices', () => {
    const long = randomDailyBars(1500, 3);
    const store = minute5StoreOver(long);
    const before = store.show(long, 'minute5', needs());
    const edited = needs({
      movingAverages: defaultChartSettings.movingAverages.map((s, i) =>
        i === 1 ? { ...s, period: 11 } : s,
      ),
    });
    const asked = store.show(long, 'minute5', edited);
    expect(asked.preparing).toBe(true);
    expect(asked.data).toBe(before.data);
    expect(asked.data.needs.movingAverages[1]?.period).toBe(10);
    // A replay step meanwhile extends the series on screen at once.
    const longer = [...long, { ...long[long.length - 1], date: '2099-01-05' }];
    const stepped = store.show(longer, 'minute5', edited);
    expect([stepped.preparing, stepped.data.bars.length]).toEqual([true, longer.length * 48]);
    expect(finish(store, longer, edited)).toBeGreaterThan(3);
    const ready = store.show(longer, 'minute5', edited);
    expect(ready.preparing).toBe(false);
    expect(ready.data.needs).toBe(edited);
    const count = ready.data.bars.length;
    expect(nanToNull(ready.data.values.movingAverages[1] as Float64Array, count)).toEqual(
      movingAverage(aggregateBars(longer, 'minute5'), 11),
    );
  });

  it('writes an edited average over the array of the one edited away, not a larger copy of it', () => {
    // Copying a long array touches every page of a new one at once: tens of milliseconds.
    const long = randomDailyBars(1500, 5);
    const store = minute5StoreOver(long);
    const tenDays = store.show(long, 'minute5', needs()).data.values.movingAverages[1];
    const period = (p: number) =>
      needs({
        movingAverages: defaultChartSettings.movingAverages.map((s, i) =>
          i === 1 ? { ...s, period: p } : s,
        ),
      });
    // Bars revealed since the arrays were sized, then two edits of the same average.
    const longer = [
      ...long,
      ...[1, 2, 3].map((k) => ({ ...long[long.length - 1], date: `2099-01-0${k}` })),
    ];
    store.show(longer, 'minute5', period(11));
    finish(store, longer, period(11));
    store.show(longer, 'minute5', period(11));
    store.show(longer, 'minute5', period(12));
    finish(store, longer, period(12));
    const twelve = store.show(longer, 'minute5', period(12)).data;
    expect(twelve.values.movingAverages[1]).toBe(tenDays);
    const count = twelve.bars.length;
    expect(nanToNull(twelve.values.movingAverages[1] as Float64Array, count)).toEqual(
      movingAverage(aggregateBars(longer, 'minute5'), 12),
    );
  });

  it('computes changed settings over a short history at once', () => {
    const store = createPeriodStore();
    store.show(daily, 'day', needs());
    const shown = store.show(daily, 'day', needs({ indicators: ['MACD', 'KDJ'] }));
    expect(shown.preparing).toBe(false);
    expect(shown.data.values.kdj).not.toBeNull();
    expect(store.work(daily, needs({ indicators: ['MACD', 'KDJ'] }), () => true)).toBe(false);
  });
});
