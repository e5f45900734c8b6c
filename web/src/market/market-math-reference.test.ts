// The fast paths of resampling and the indicators against plain, slow reference forms written the
// obvious way: values must agree bit for bit (Object.is, so -0 and NaN count) and every bar must
// have the same fields in the same order, over ordinary and awkward bars.
import { describe, expect, it } from 'vitest';
import type { Bar } from './market-types';
import { aggregateBars, createResampler, mergeBarsByBucket, type BarPeriod } from './bar-period';
import type { PeriodBar } from './period-bar';
import {
  interpolateAnchors,
  synthesizeIntradayBars,
  syntheticSlotTimes,
  type AnchorPoint,
} from './synthetic-intraday';
import {
  createIndicatorSeries,
  movingAverage,
  volumeMovingAverage,
  type IndicatorBar,
} from './indicators';
import { randomDailyBars, seededRandom } from '../testing/bar-factory';

/** Differences between two values, compared by Object.is and by key order; empty when identical. */
function differences(left: unknown, right: unknown, path = '', found: string[] = []): string[] {
  if (found.length > 5) return found;
  if (typeof left !== 'object' || left === null || typeof right !== 'object' || right === null) {
    if (!Object.is(left, right)) found.push(`${path}: ${String(left)} ≠ ${String(right)}`);
    return found;
  }
  const leftKeys = Object.keys(left);
  const rightKeys = Object.keys(right);
  if (leftKeys.join() !== rightKeys.join()) {
    found.push(`${path}: keys ${leftKeys.join()} ≠ ${rightKeys.join()}`);
    return found;
  }
  const l = left as Record<string, unknown>;
  const r = right as Record<string, unknown>;
  for (const key of leftKeys) differences(l[key], r[key], `${path}.${key}`, found);
  return found;
}

/** The synthetic day built the obvious way: anchors, interpolation, one object per slot. */
function referenceDay(day: Bar, n: number): Record<string, unknown>[] {
  const { open: O, high: H, low: W, close: C, volume: V, amount: A } = day;
  const extras = Object.keys(day).filter(
    (key) =>
      ![
        'date',
        'open',
        'high',
        'low',
        'close',
        'volume',
        'sourceStartIndex',
        'sourceEndIndex',
        'amount',
      ].includes(key) && key !== '__proto__',
  );
  const rising = C >= O;
  const anchors: AnchorPoint[] = [
    { index: 0, price: O },
    { index: 13, price: rising ? W : H },
    { index: 31, price: rising ? H : W },
    { index: 47, price: C },
  ];
  const amplitude = (H - W) * 0.018;
  const bars: Record<string, unknown>[] = [];
  let previousClose = O;
  let remaining = V;
  for (let s = 0; s < 48; s++) {
    const isAnchorSlot = s === 13 || s === 31 || s === 47;
    const base = s === 47 ? C : interpolateAnchors(anchors, s);
    const wiggle = isAnchorSlot ? 0 : Math.sin((n + 1) * 1.73 + s * 1.21) * amplitude;
    const close = Math.min(H, Math.max(W, isAnchorSlot ? base : base + wiggle));
    const open = previousClose;
    const wick = amplitude * (0.3 + Math.abs(Math.cos(s * 0.87)));
    let high = Math.min(H, Math.max(open, close) + wick);
    let low = Math.max(W, Math.min(open, close) - wick);
    if (s === 13) {
      if (rising) low = W;
      else high = H;
    } else if (s === 31) {
      if (rising) high = H;
      else low = W;
    }
    const share = 0.012 + Math.abs(Math.sin(s * 0.49)) * 0.014;
    const volume = s === 47 ? remaining : Math.min(remaining, Math.max(0, Math.round(V * share)));
    remaining = Math.max(0, remaining - volume);
    previousClose = close;
    const bar: Record<string, unknown> = {
      date: `${day.date.slice(0, 10)} ${syntheticSlotTimes[s]}`,
      open,
      high,
      low,
      close,
      volume,
      sourceStartIndex: n,
      sourceEndIndex: n,
    };
    if (A !== undefined && A !== null) bar.amount = (A * volume) / Math.max(1, V);
    for (const key of extras) bar[key] = (day as unknown as Record<string, unknown>)[key];
    bars.push(bar);
  }
  return bars;
}

function referenceSynthetic(days: readonly Bar[]): PeriodBar[] {
  return days.flatMap((day, n) => referenceDay(day, n)) as unknown as PeriodBar[];
}

/** Daily bars with the awkward cases a stored or received history can hold. */
function awkwardDays(count: number, seed: number): Bar[] {
  const random = seededRandom(seed);
  return randomDailyBars(count, seed).map((day, i) => {
    const bar: Record<string, unknown> = { ...day };
    const pick = random();
    if (pick < 0.06) delete bar.code;
    else if (pick < 0.12) bar.amount = null;
    else if (pick < 0.16) Object.assign(bar, { note: 'kept', serial: i });
    else if (pick < 0.2) bar.date = `not a date ${i % 2}`;
    else if (pick < 0.24) bar.date = day.date.replace(/-0/g, '-');
    else if (pick < 0.28) Object.assign(bar, { open: day.low, high: day.low, close: day.low });
    else if (pick < 0.31) bar.volume = 0;
    else if (pick < 0.33) bar.close = Number.NaN;
    else if (pick < 0.36) Object.assign(bar, { open: -0, low: -0 });
    else if (pick < 0.39)
      Object.assign(bar, JSON.parse('{"7":"numeric key","__proto__":{"polluted":true}}'));
    else if (pick < 0.42 && i > 0) bar.date = `${day.date.slice(0, 8)}01`;
    return bar as unknown as Bar;
  });
}

const sources: [string, Bar[]][] = [
  ['ordinary days', randomDailyBars(120, 21)],
  ['awkward days', awkwardDays(160, 22)],
];
const minutePeriods: BarPeriod[] = ['minute1', 'minute5', 'minute15', 'minute30', 'minute60'];

describe('synthetic minute bars against the reference path', () => {
  it.each(sources)('five-minute bars of %s', (_, days) => {
    expect(differences(synthesizeIntradayBars(days), referenceSynthetic(days))).toEqual([]);
  });

  it.each(
    minutePeriods.flatMap((period) => sources.map(([name, days]) => [period, name, days] as const)),
  )('%s over %s equals merging the reference five-minute bars', (period, _, days) => {
    const expected = mergeBarsByBucket(referenceSynthetic(days), period);
    expect(differences(aggregateBars(days, period), expected)).toEqual([]);
    // Step by step over a shorter history: the reference is recomputed at every step.
    const history = days.slice(0, 60);
    const resampler = createResampler(period);
    const random = seededRandom(period.length);
    let length = 0;
    while (length < history.length) {
      length = Math.min(history.length, length + 1 + Math.floor(random() * 6));
      const input = history.slice(0, length);
      expect(
        differences(resampler.update(input), mergeBarsByBucket(referenceSynthetic(input), period)),
      ).toEqual([]);
    }
  });
});

/** A simple moving average by its running sum, bar by bar, as the chart has always computed it. */
function referenceAverage(
  bars: readonly IndicatorBar[],
  period: number,
  field: 'close' | 'volume',
) {
  const n = Number.isNaN(period) ? Number.POSITIVE_INFINITY : Math.max(1, Math.round(period));
  const out: (number | null)[] = [];
  let sum = 0;
  bars.forEach((bar, i) => {
    sum += bar[field];
    if (i >= n) sum -= bars[i - n][field];
    out.push(i < n - 1 ? null : sum / n);
  });
  return out;
}

describe('moving averages against the reference', () => {
  const bars = aggregateBars(awkwardDays(40, 5), 'minute15');

  it.each([1, 2.5, 5, 9999, Number.NaN])('period %s, close and volume', (period) => {
    expect(
      differences(movingAverage(bars, period), referenceAverage(bars, period, 'close')),
    ).toEqual([]);
    expect(
      differences(volumeMovingAverage(bars, period), referenceAverage(bars, period, 'volume')),
    ).toEqual([]);
  });

  it('keeps long series of every indicator equal to the full functions when extended by single bars', () => {
    const settings = {
      movingAverages: [{ period: 5, color: '#fff', visible: true }],
      macd: { fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 },
      kdj: { period: 9, kSmoothing: 3, dSmoothing: 3 },
    };
    const series = createIndicatorSeries(settings);
    series.update(bars.slice(0, 300));
    for (let length = 301; length <= 320; length++) series.update(bars.slice(0, length));
    const full = createIndicatorSeries(settings).update(bars.slice(0, 320));
    expect(differences(series.update(bars.slice(0, 320)), full)).toEqual([]);
  });
});
