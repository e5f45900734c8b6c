// Bars for tests and benchmarks: hand-made series with chosen closes, and deterministic random walks.
import type { Bar } from '../market/market-types';
import { addCalendarDays, utcDayOf } from '../market/date-text';

export function bar(date: string, close = 10, fields: Partial<Bar> = {}): Bar {
  return { date, open: close, high: close, low: close, close, volume: 1000, ...fields };
}

/** A bar with a body and both wicks (open 10, high 11, low 9, close 10.5), for resampling cases. */
export function candle(date: string, fields: Partial<Bar> = {}): Bar {
  return { date, open: 10, high: 11, low: 9, close: 10.5, volume: 100, ...fields };
}

/** One daily bar per calendar day from `firstDay`, closing at the given prices. */
export function dailyBars(closes: readonly number[], firstDay = '2024-01-01'): Bar[] {
  return closes.map((close, i) => bar(addCalendarDays(firstDay, i), close));
}

/** `count` daily bars from `firstDay` that all close at `close`. */
export function flatDailyBars(count: number, close = 10, firstDay = '2020-01-01'): Bar[] {
  return dailyBars(new Array<number>(count).fill(close), firstDay);
}

function minuteTime(minutesAfterOpen: number): string {
  const total = 9 * 60 + 30 + minutesAfterOpen;
  const hh = String(Math.floor(total / 60)).padStart(2, '0');
  const mm = String(total % 60).padStart(2, '0');
  return `${hh}:${mm}`;
}

/** Consecutive 1-minute bars of one day from 09:30, closing at the given prices. */
export function minuteDay(day: string, closes: readonly number[]): Bar[] {
  return closes.map((close, i) => bar(`${day} ${minuteTime(i)}`, close));
}

/** `count` minutes of one day that all close at `close`. */
export function flatMinuteDay(day: string, count: number, close = 10): Bar[] {
  return minuteDay(day, new Array<number>(count).fill(close));
}

/** A small seeded generator (mulberry32), so every run sees the same series. */
export function seededRandom(seed: number): () => number {
  let state = seed >>> 0;
  return () => {
    state = (state + 0x6d2b79f5) >>> 0;
    let t = state;
    t = Math.imul(t ^ (t >>> 15), t | 1);
    t ^= t + Math.imul(t ^ (t >>> 7), t | 61);
    return ((t ^ (t >>> 14)) >>> 0) / 4294967296;
  };
}

function pad2(value: number): string {
  return value < 10 ? `0${value}` : String(value);
}

function isoDate(ms: number): string {
  return utcDayOf(ms);
}

/** `count` daily bars on weekdays from 2000-01-03, a random walk; some without `amount`. */
export function randomDailyBars(count: number, seed: number): Bar[] {
  const random = seededRandom(seed);
  const bars: Bar[] = [];
  let day = Date.UTC(2000, 0, 3);
  let close = 10;
  while (bars.length < count) {
    const weekday = new Date(day).getUTCDay();
    if (weekday !== 0 && weekday !== 6 && random() > 0.03) {
      const open = Math.max(0.5, close * (1 + (random() - 0.5) * 0.04));
      close = Math.max(0.5, open * (1 + (random() - 0.5) * 0.08));
      const high = Math.max(open, close) * (1 + random() * 0.02);
      const low = Math.min(open, close) * (1 - random() * 0.02);
      const volume = Math.floor(random() * 1_000_000);
      const bar: Bar = { code: '600000', date: isoDate(day), open, high, low, close, volume };
      if (random() > 0.1) bar.amount = volume * close;
      bars.push(bar);
    }
    day += 86_400_000;
  }
  return bars;
}

/** `count` one-minute bars of trading sessions (09:30–11:30, 13:01–15:00) from 2024-01-02. */
export function randomMinuteBars(count: number, seed: number): Bar[] {
  const random = seededRandom(seed);
  const minutes: number[] = [];
  for (let m = 570; m <= 690; m++) minutes.push(m);
  for (let m = 781; m <= 900; m++) minutes.push(m);
  const bars: Bar[] = [];
  let close = 10;
  let day = Date.UTC(2024, 0, 2);
  while (bars.length < count) {
    for (const m of minutes) {
      if (bars.length >= count) break;
      const open = close;
      close = Math.max(0.5, open * (1 + (random() - 0.5) * 0.004));
      const high = Math.max(open, close) * (1 + random() * 0.001);
      const low = Math.min(open, close) * (1 - random() * 0.001);
      const volume = Math.floor(random() * 10_000);
      bars.push({
        date: `${isoDate(day)} ${pad2(Math.floor(m / 60))}:${pad2(m % 60)}`,
        open,
        high,
        low,
        close,
        volume,
        amount: volume * close,
      });
    }
    day += 86_400_000;
  }
  return bars;
}
