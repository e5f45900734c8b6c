// Test-only page on the app's own origin. "seed" builds a training with the app's real starters from
// the service's real bars (the signed-in token is in local storage) and stores it as the only
// record of the document, through the app's real state store, so the root finds it on its next
// start. "store" stores a training a journey made itself (left in session storage under
// "seed-session"), for figures no market would give on cue. "read" answers what the stored
// document holds. The app's clock and random source are
// fixed here, so a fixture market's dates and a run's choices stay the same from run to run.

import { fetchBars, fetchInstruments } from '../../src/api/market-api';
import { startIntraday } from '../../src/app/starters/intraday-starter';
import { startLimitUp } from '../../src/app/starters/limit-up-starter';
import type { StarterContext } from '../../src/app/starters/starter-context';
import { defaultIntradayConfig } from '../../src/engine/intraday-config';
import type { IntradaySession } from '../../src/engine/intraday-types';
import { defaultLimitUpConfig } from '../../src/engine/limit-up-config';
import type { Bar } from '../../src/market/market-types';
import { seededRandom } from '../../src/testing/bar-factory';
import { createEmptyAppState } from '../../src/state/document/app-state';
import { loadState, openStoredSession, saveState } from '../../src/state/storage/app-state-store';

const params = new URLSearchParams(location.search);

function context(now: number): StarterContext {
  const cache = new Map<string, Bar[]>();
  return {
    instruments: [],
    dataStatus: '',
    fetchBars,
    cachedBars: (code) => cache.get(code),
    rememberBars: (code, bars) => cache.set(code, bars),
    importedBars: () => undefined,
    env: { now: () => now, random: seededRandom(Number(params.get('seed') ?? 7)) },
  };
}

async function seed(): Promise<unknown> {
  const kind = params.get('kind') ?? 'intraday';
  const days = Number(params.get('days') ?? 5);
  const blind = params.get('blind') !== '0';
  const now = params.get('now') ? Date.parse(`${params.get('now')}T12:00:00Z`) : Date.now();
  const instruments = await fetchInstruments();
  const base = kind === 'limit-up' ? defaultLimitUpConfig : defaultIntradayConfig;
  const config = {
    ...base,
    trainingDays: days,
    hideDate: blind,
    hideInstrument: blind,
    initialPositionValue: Number(params.get('position') ?? 0),
    instrumentMode: 'specified' as const,
  };
  const wanted = params.get('code');
  // Main-board names first: a plain 10 % limit keeps the journeys' figures simple.
  const candidates = instruments
    .filter(
      (instrument) =>
        instrument.status === 'listed' && (wanted === null || instrument.code === wanted),
    )
    .sort((a, b) => Number(b.code.startsWith('60')) - Number(a.code.startsWith('60')));
  const failures: string[] = [];
  for (const instrument of candidates.slice(0, 12)) {
    const start = kind === 'limit-up' ? startLimitUp : startIntraday;
    const outcome = await start(
      { ...config, instrumentCode: instrument.code },
      { ...context(now), instruments },
    );
    if (outcome.ok) return store(outcome.session, instrument.name);
    failures.push(`${instrument.code}: ${outcome.message}`);
  }
  throw new Error(`no training could start: ${failures.join('; ')}`);
}

async function store(session: IntradaySession, name: string): Promise<unknown> {
  await saveState({ ...createEmptyAppState(), intradaySessions: [session] });
  return {
    id: session.id,
    code: session.instrumentCode,
    name,
    tradingDates: session.tradingDates,
    minutesPerDay: session.tradingDates.map(
      (day) => session.minuteBars.filter((bar) => bar.date.startsWith(day)).length,
    ),
    pattern: session.limitUpPattern ?? null,
  };
}

async function storeGiven(): Promise<unknown> {
  const given = sessionStorage.getItem('seed-session');
  if (given === null) throw new Error('no training left under "seed-session"');
  const session = JSON.parse(given) as IntradaySession;
  return store(session, session.instrumentCode);
}

async function read(): Promise<unknown> {
  const document = await loadState();
  // The start holds heads; each session is read whole, as opening it does.
  const sessions = await Promise.all(
    (document.intradaySessions ?? []).map((head) => openStoredSession('intradaySessions', head.id)),
  );
  return {
    trainingPreferences: document.trainingPreferences ?? null,
    intradaySessions: sessions.flatMap((session) =>
      session === undefined || !('minuteBars' in session)
        ? []
        : [
            {
              id: session.id,
              status: session.status,
              currentDayIndex: session.currentDayIndex,
              currentBarIndex: session.currentBarIndex,
              longQuantity: session.longQuantity,
              todayBoughtQuantity: session.todayBoughtQuantity,
              trades: session.trades.map((trade) => ({
                date: trade.date,
                action: trade.action,
                quantity: trade.quantity,
              })),
              daySummaries: session.daySummaries.length,
            },
          ],
    ),
  };
}

const output = document.getElementById('result');
const actions: Record<string, () => Promise<unknown>> = { read, seed, store: storeGiven };
(actions[params.get('action') ?? 'seed'] ?? seed)().then(
  (result) => {
    if (output) output.textContent = JSON.stringify({ ok: true, result });
  },
  (error: unknown) => {
    if (output)
      output.textContent = JSON.stringify({
        ok: false,
        error: error instanceof Error ? error.message : String(error),
      });
  },
);
