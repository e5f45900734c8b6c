// Test-only page: stores a document of real sessions built with the engines, through the app's own
// store, so the dashboard opens on records of every kind. `?daily=12&intraday=3&limitUp=3` says how
// many of each; about half of each kind are finished (the double-blind ones with their summaries).

import { finishSession } from '../../../src/engine/daily-stepping';
import { summarizeSession } from '../../../src/engine/daily-summary';
import type { TrainingSession, TrainingSummary } from '../../../src/engine/daily-types';
import { continueToNextDay, endTradingDay } from '../../../src/engine/intraday-days';
import type { IntradaySession } from '../../../src/engine/intraday-types';
import type { LimitUpPattern } from '../../../src/engine/limit-up-types';
import { saveState } from '../../../src/state/storage/app-state-store';
import {
  capacityDailyBars,
  capacityDailySession,
  capacityDocument,
  capacityIntradaySession,
} from '../../../src/testing/capacity-document';
import { fixedEnv } from '../../../src/testing/fixed-env';

const params = new URLSearchParams(location.search);
const count = (name: string, fallback: number) => Number(params.get(name) ?? fallback);

function finishedIntraday(session: IntradaySession): IntradaySession {
  const env = fixedEnv();
  let current = endTradingDay(session, env);
  while (current.status === 'day-ended') {
    const next = continueToNextDay(current, env);
    if (!next.ok) break;
    current = endTradingDay(next.session, env);
  }
  return current;
}

async function seed(): Promise<unknown> {
  const daily = count('daily', 12);
  const intraday = count('intraday', 3);
  const limitUp = count('limitUp', 3);
  const document = capacityDocument({ intraday: intraday + limitUp, daily: 0 });
  const sessions: TrainingSession[] = [];
  const summaries: TrainingSummary[] = [];
  for (let index = 0; index < daily; index += 1) {
    const code = intraday + limitUp + index;
    const steps = 40 + index * 15;
    const session = capacityDailySession(code, steps);
    if (index % 2 === 0) {
      const bars = capacityDailyBars(code);
      const finished = finishSession(session, bars, fixedEnv());
      sessions.push(finished);
      summaries.push(summarizeSession(finished, bars, fixedEnv()));
    } else sessions.push(session);
  }
  const patterns: Exclude<LimitUpPattern, 'all'>[] = [
    'first-board',
    'consecutive-board',
    'failed-board',
  ];
  document.intradaySessions = Array.from({ length: intraday + limitUp }, (_, index) => {
    const base = capacityIntradaySession(index, 3 + (index % 3));
    const kindOf =
      index < intraday
        ? base
        : {
            ...base,
            config: {
              ...base.config,
              trainingKind: 'limit-up' as const,
              limitUpPattern: 'all' as const,
            },
            limitUpPattern: patterns[index % patterns.length],
            eventDate: base.tradingDates[0],
          };
    return index % 2 === 0 ? finishedIntraday(kindOf) : kindOf;
  });
  document.sessions = sessions;
  document.summaries = summaries;
  document.importedInstruments = Array.from({ length: intraday + limitUp + daily }, (_, index) => ({
    code: String(600000 + index).padStart(6, '0'),
    name: `训练样本${index}号`,
    market: 'SH',
    industry: '银行',
    listedDate: '2010-01-01',
    status: 'listed',
  }));
  document.lastSessionId = sessions.find((session) => session.status !== 'completed')?.id;
  await saveState(document);
  return { daily: sessions.length, intraday: document.intradaySessions.length };
}

const output = document.getElementById('result');
seed().then(
  (result) => {
    if (output) output.textContent = JSON.stringify({ ok: true, result });
  },
  (error: unknown) => {
    if (output) output.textContent = JSON.stringify({ ok: false, error: String(error) });
  },
);
