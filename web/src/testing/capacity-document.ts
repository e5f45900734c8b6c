// A trainee's document after long use, built with the real engines: five-day intraday sessions
// with all their minute and reference bars, 300-step daily sessions with trades, drawings and an
// equity curve, and an instrument list with Chinese names (which count double in some browsers'
// local storage). Deterministic, for capacity journeys and storage benchmarks.

import { defaultTrainingConfig } from '../engine/daily-config';
import { executeOrder } from '../engine/daily-orders';
import { createTrainingSession } from '../engine/daily-session';
import { advanceBar } from '../engine/daily-stepping';
import type { TrainingSession } from '../engine/daily-types';
import { defaultIntradayConfig } from '../engine/intraday-config';
import { executeIntradayOrder } from '../engine/intraday-orders';
import { createIntradaySession } from '../engine/intraday-session';
import { nextMinuteBar } from '../engine/intraday-stepping';
import type { IntradaySession } from '../engine/intraday-types';
import type { Bar, Instrument } from '../market/market-types';
import type { AppState } from '../state/document/app-state';
import { createEmptyAppState } from '../state/document/app-state';
import { utcDayOf } from '../market/date-text';
import { fixedEnv } from './fixed-env';

/** The 241 minutes of a trading day: 09:30, 09:31–11:30 and 13:01–15:00. */
export const tradingMinutes: readonly string[] = (() => {
  const times = ['09:30'];
  const add = (from: number, to: number) => {
    for (let m = from; m <= to; m += 1) {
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
  return utcDayOf(Date.UTC(2024, 0, 1 + index));
}

function wave(date: string, seed: number): Bar {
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

export function capacityCode(index: number): string {
  return String(600000 + index).padStart(6, '0');
}

/** A five-day (or `days`-day) intraday session, a third of the way into its first day, with trades. */
export function capacityIntradaySession(index: number, days = 5): IntradaySession {
  const env = fixedEnv([((index % 97) + 1) / 100], Date.UTC(2026, 0, 5) + index * 1000);
  const dates = Array.from({ length: days }, (_, day) => dayText(400 + day));
  const minutes = dates.flatMap((day, d) =>
    tradingMinutes.map((time, m) => wave(`${day} ${time}`, index + d * 241 + m)),
  );
  const reference = Array.from({ length: 260 + days }, (_, d) => wave(dayText(140 + d), index + d));
  let session = createIntradaySession(
    capacityCode(index),
    minutes,
    reference,
    { ...defaultIntradayConfig, trainingDays: days },
    env,
  );
  for (let step = 0; step < 80; step += 1) session = nextMinuteBar(session, env);
  const bought = executeIntradayOrder(session, { action: 'BUY', quantity: 1000 }, env);
  return bought.ok ? bought.session : session;
}

/** The daily bars a capacity daily session was made on. */
export function capacityDailyBars(index: number, count = 560): Bar[] {
  return Array.from({ length: count }, (_, d) => wave(dayText(d), index * 3 + d));
}

/** A daily session after `steps` steps, with a trade every 25 steps and two drawings. */
export function capacityDailySession(index: number, steps = 300): TrainingSession {
  const env = fixedEnv([0.3], Date.UTC(2026, 0, 5) + index * 1000);
  const bars = capacityDailyBars(index);
  let session = createTrainingSession(
    capacityCode(index),
    bars,
    { ...defaultTrainingConfig, trainingDays: steps, historyDays: 220 },
    env,
  );
  for (let step = 0; step < steps - 1; step += 1) {
    if (step % 25 === 0) {
      const result = executeOrder(
        session,
        bars,
        { action: step % 50 === 0 ? 'BUY' : 'SELL', quantity: 1000 },
        env,
      );
      if (result.ok) session = result.session;
    }
    session = advanceBar(session, bars, env);
  }
  const at = session.currentIndex;
  return {
    ...session,
    annotations: (['trend', 'rect'] as const).map((type, n) => ({
      id: `${session.id}-a${n}`,
      sessionId: session.id,
      type,
      color: '#f0d34f',
      points: [
        { barIndex: at - 40, price: 9.5 + n },
        { barIndex: at - 5, price: 11 + n },
      ],
      createdAt: session.updatedAt,
    })),
  };
}

function capacityInstrument(index: number): Instrument {
  return {
    code: capacityCode(index),
    name: `训练样本股份${index}号`,
    market: 'SH',
    industry: '银行与保险',
    listedDate: '2010-01-01',
    status: 'listed',
  };
}

export interface CapacityOptions {
  intraday?: number;
  daily?: number;
}

/** Forty five-day intraday and two hundred 300-step daily sessions unless told otherwise. */
export function capacityDocument({ intraday = 40, daily = 200 }: CapacityOptions = {}): AppState {
  const document = createEmptyAppState();
  document.intradaySessions = Array.from({ length: intraday }, (_, index) =>
    capacityIntradaySession(index),
  );
  document.sessions = Array.from({ length: daily }, (_, index) =>
    capacityDailySession(intraday + index),
  );
  document.importedInstruments = Array.from({ length: intraday + daily }, (_, index) =>
    capacityInstrument(index),
  );
  document.lastSessionId = document.sessions.at(-1)?.id;
  return document;
}
