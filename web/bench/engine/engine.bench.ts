import { bench, describe } from 'vitest';
import type { Bar } from '../../src/market/market-types';
import { defaultTrainingConfig } from '../../src/engine/daily-config';
import { executeOrder } from '../../src/engine/daily-orders';
import { createTrainingSession } from '../../src/engine/daily-session';
import { advanceBar } from '../../src/engine/daily-stepping';
import type { TrainingSession } from '../../src/engine/daily-types';
import { defaultIntradayConfig } from '../../src/engine/intraday-config';
import { createIntradaySession } from '../../src/engine/intraday-session';
import { nextMinuteBar } from '../../src/engine/intraday-stepping';
import { findLimitUpEvents } from '../../src/engine/limit-up-events';
import { bar, dailyBars, minuteDay } from '../../src/testing/bar-factory';

/** A deterministic wandering price path. */
function closes(count: number, seed = 7): number[] {
  let state = seed;
  let price = 10;
  return Array.from({ length: count }, () => {
    state = (state * 1_103_515_245 + 12_345) % 2_147_483_648;
    price = Math.max(1, price * (1 + (state / 2_147_483_648 - 0.5) * 0.06));
    return Math.round(price * 100) / 100;
  });
}

function dailySessionWithTrades(): { session: TrainingSession; bars: Bar[] } {
  const bars = dailyBars(closes(1000));
  const config = { ...defaultTrainingConfig, historyDays: 0, trainingDays: 999, allowShort: true };
  let session = createTrainingSession('600000', bars, config);
  while (session.trades.length < 300) {
    const action = session.position.longQuantity > 0 ? 'SELL' : 'BUY';
    session = executeOrder(session, bars, { action, quantity: 100 }).session;
    session = advanceBar(session, bars);
  }
  return { session, bars };
}

describe('daily engine, 1,000 bars and 300 trades', () => {
  const { session, bars } = dailySessionWithTrades();
  bench('advanceBar', () => {
    advanceBar(session, bars);
  });
  bench('executeOrder (BUY 100)', () => {
    executeOrder(session, bars, { action: 'BUY', quantity: 100 });
  });
});

describe('intraday engine, 30 days of 241 minutes', () => {
  const days = Array.from({ length: 30 }, (_, i) =>
    new Date(Date.UTC(2024, 0, 2 + i)).toISOString().slice(0, 10),
  );
  const minuteBars = days.flatMap((day, i) => minuteDay(day, closes(241, i + 1)));
  const created = createIntradaySession('600000', minuteBars, [], {
    ...defaultIntradayConfig,
    trainingDays: 30,
  });
  const session = { ...created, currentBarIndex: 120 };
  bench('nextMinuteBar', () => {
    nextMinuteBar(session);
  });
});

describe('limit-up scan', () => {
  const prices = closes(8000, 11);
  const bars = prices.map((close, i) =>
    bar(new Date(Date.UTC(1995, 0, 1 + i)).toISOString().slice(0, 10), close, {
      high: close * 1.04,
    }),
  );
  bench('findLimitUpEvents over 8,000 bars', () => {
    findLimitUpEvents(bars, '600000');
  });
});
