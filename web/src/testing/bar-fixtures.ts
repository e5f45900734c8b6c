import type { Bar } from '../market/market-types';

export function bar(date: string, close: number, fields: Partial<Bar> = {}): Bar {
  return { date, open: close, high: close, low: close, close, volume: 1000, ...fields };
}

function addDays(day: string, days: number): string {
  const date = new Date(`${day}T00:00:00Z`);
  date.setUTCDate(date.getUTCDate() + days);
  return date.toISOString().slice(0, 10);
}

/** One daily bar per calendar day from `firstDay`, closing at the given prices. */
export function dailyBars(closes: readonly number[], firstDay = '2024-01-01'): Bar[] {
  return closes.map((close, i) => bar(addDays(firstDay, i), close));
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
