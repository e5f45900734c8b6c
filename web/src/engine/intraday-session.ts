// Creation of an intraday (or limit-up) session over real 1-minute bars.

import { byDate, dayOfDate } from '../market/date-text';
import type { Bar } from '../market/market-types';
import { cashAfterPaying, lotsWithinCash } from './affordability';
import { systemEnv, timestamp, type EngineEnv } from './engine-env';
import { newId } from './ids';
import type { IntradaySession, IntradayTrainingConfig } from './intraday-types';
import { isUsablePrice } from './money';

export const NO_MINUTE_DATA = '所选区间没有可用的历史分时行情';

const ONE_MINUTE_MS = 60_000;

function localTime(date: string): number {
  return Date.parse(date.replace(' ', 'T'));
}

/** True when two neighbouring bars of one day lie exactly one minute apart. */
export function hasRealMinuteBars(bars: readonly Bar[]): boolean {
  for (let i = 1; i < bars.length; i++) {
    const earlier = bars[i - 1];
    const later = bars[i];
    if (dayOfDate(earlier.date) !== dayOfDate(later.date)) continue;
    const a = localTime(earlier.date);
    const b = localTime(later.date);
    if (Number.isFinite(a) && Number.isFinite(b) && b - a === ONE_MINUTE_MS) return true;
  }
  return false;
}

/** The open of the first minute, or its close when the open is unusable; 0 when neither is. */
function entryPrice(bar: Bar): number {
  if (isUsablePrice(bar.open)) return bar.open;
  return isUsablePrice(bar.close) ? bar.close : 0;
}

/**
 * The ascending minute bars that lie on `days`, each minute once. A minute the service answered
 * twice is one minute: kept twice, it would be revealed twice, take two slots of the day's chart and
 * weigh twice in the average price. A day's minutes are found by walking the series from its first
 * one, so a reply that lists them out of order is put in time order here.
 */
export function minutesOnDays<T extends Bar>(bars: readonly T[], days: ReadonlySet<string>): T[] {
  const sorted = [...bars].sort(byDate);
  return sorted.filter(
    (bar, i) => days.has(dayOfDate(bar.date)) && (i === 0 || sorted[i - 1].date !== bar.date),
  );
}

/** Throws NO_MINUTE_DATA when the bars hold no usable training day. */
export function createIntradaySession(
  instrumentCode: string,
  minuteBars: readonly Bar[],
  dailyReferenceBars: readonly Bar[],
  config: IntradayTrainingConfig,
  env: EngineEnv = systemEnv,
): IntradaySession {
  const sorted = [...minuteBars].sort(byDate);
  const wantedDays = Number.isFinite(config.trainingDays) ? Math.floor(config.trainingDays) : 0;
  const tradingDates: string[] = [];
  for (const bar of sorted) {
    if (tradingDates.length >= wantedDays) break;
    const day = dayOfDate(bar.date);
    if (tradingDates[tradingDates.length - 1] !== day) tradingDates.push(day);
  }
  const kept = minutesOnDays(sorted, new Set(tradingDates));
  const first = kept[0];
  if (first === undefined || tradingDates.length === 0) throw new Error(NO_MINUTE_DATA);

  const price = entryPrice(first);
  const initialCash = Number.isFinite(config.initialCash) ? config.initialCash : 0;
  const wantedValue = Number.isFinite(config.initialPositionValue)
    ? config.initialPositionValue
    : 0;
  const baseValue = Math.min(Math.max(wantedValue, 0), Math.max(initialCash, 0));
  const quantity = lotsWithinCash(baseValue, price);
  // A base worth the whole cash can cost it plus float noise; noise is no debt.
  const cashLeft = quantity > 0 ? cashAfterPaying(initialCash, quantity * price) : initialCash;
  const now = timestamp(env);

  return {
    id: newId(env),
    instrumentCode,
    config: {
      ...config,
      initialPositionValue: baseValue,
      positionMode: 'free',
      allowT0: Boolean(config.allowT0),
      trainingDays: tradingDates.length,
    },
    minuteBars: kept,
    dailyReferenceBars: [...dailyReferenceBars],
    tradingDates,
    currentDayIndex: 0,
    currentBarIndex: 0,
    cash: cashLeft,
    longQuantity: quantity,
    longAveragePrice: quantity > 0 ? price : 0,
    todayBoughtQuantity: 0,
    initialQuantity: quantity,
    initialPositionPrice: price,
    initialCashAfterPosition: cashLeft,
    dayStartEquity: initialCash,
    trades: [],
    daySummaries: [],
    status: 'active',
    createdAt: now,
    updatedAt: now,
  };
}
