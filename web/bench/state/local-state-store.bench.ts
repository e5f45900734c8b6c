// How long one save takes in the local-storage layout (earlier versions, and the fallback when the
// browser database cannot be used): it stringifies and writes the whole document every time.

import { bench, describe } from 'vitest';
import type { Bar } from '../../src/market/market-types';
import { defaultIntradayConfig } from '../../src/engine/intraday-config';
import type { IntradaySession } from '../../src/engine/intraday-types';
import type { AppState } from '../../src/state/document/app-state';
import { createEmptyAppState } from '../../src/state/document/app-state';
import { MemoryStorage } from '../../src/testing/memory-storage';
import { createLocalStateStore } from '../../src/state/storage/local-state-store';

const MINUTE_TIMES = (() => {
  const times: string[] = ['09:30'];
  const add = (fromMinutes: number, toMinutes: number) => {
    for (let m = fromMinutes; m <= toMinutes; m += 1) {
      times.push(
        `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`,
      );
    }
  };
  add(9 * 60 + 31, 11 * 60 + 30);
  add(13 * 60 + 1, 15 * 60);
  return times;
})();

function dayText(index: number): string {
  const date = new Date(Date.UTC(2026, 0, 5 + index));
  return date.toISOString().slice(0, 10);
}

function bar(date: string, seed: number): Bar {
  const close = Math.round((10 + Math.sin(seed / 37) * 2 + (seed % 7) / 100) * 100) / 100;
  const volume = 1000 + ((seed * 7919) % 90_000);
  return {
    date,
    open: close,
    high: close + 0.02,
    low: close - 0.01,
    close,
    volume,
    amount: Math.round(volume * close),
  };
}

function intradaySession(id: number, days: number): IntradaySession {
  const tradingDates = Array.from({ length: days }, (_, day) => dayText(day));
  const minuteBars = tradingDates.flatMap((day, d) =>
    MINUTE_TIMES.map((time, m) => bar(`${day} ${time}`, d * 241 + m)),
  );
  const dailyReferenceBars = Array.from({ length: 260 + days }, (_, d) => bar(dayText(d - 260), d));
  return {
    id: `bench-${id}`,
    instrumentCode: '600000',
    config: { ...defaultIntradayConfig, trainingDays: days },
    minuteBars,
    dailyReferenceBars,
    tradingDates,
    currentDayIndex: 0,
    currentBarIndex: 120,
    cash: 1_000_000,
    longQuantity: 0,
    longAveragePrice: 0,
    todayBoughtQuantity: 0,
    initialQuantity: 0,
    initialPositionPrice: 10,
    initialCashAfterPosition: 1_000_000,
    dayStartEquity: 1_000_000,
    trades: [],
    daySummaries: [],
    status: 'active',
    createdAt: '2026-01-05T01:30:00.000Z',
    updatedAt: '2026-01-05T01:30:00.000Z',
  };
}

/** A document of at least `megabytes` of JSON text, made of 5-day intraday sessions. */
function documentOf(megabytes: number): AppState {
  const state = createEmptyAppState();
  const target = megabytes * 1024 * 1024;
  const oneSession = JSON.stringify(intradaySession(0, 5)).length;
  const count = Math.ceil(target / oneSession);
  state.intradaySessions = Array.from({ length: count }, (_, index) => intradaySession(index, 5));
  return state;
}

describe('local-storage layout: JSON.stringify + write of the whole document', () => {
  for (const megabytes of [1, 2, 4]) {
    const document = documentOf(megabytes);
    const storage = new MemoryStorage();
    const store = createLocalStateStore({ storage: () => storage });
    const size = (JSON.stringify(document).length / 1024 / 1024).toFixed(2);
    bench(`${megabytes} MB document (${size} MB of JSON)`, async () => {
      await store.save(document);
    });
  }
});
