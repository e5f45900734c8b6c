// The five handlers that bring a training onto the screen. Each runs its starter with the latest
// root data, shows a failure in one blocking alert with nothing stored, and on success stores the
// session and makes it the active one. A start that settles after a sign-out (or a sign-in as
// someone else) is still stored, but no longer activated. Resuming first reads the whole session:
// the records hold only its head until then.

import { useMemo } from 'react';
import { fetchBars } from '../api/market-api';
import type { EngineEnv } from '../engine/engine-env';
import type { TrainingConfig, TrainingSession } from '../engine/daily-types';
import type { IntradaySession, IntradayTrainingConfig } from '../engine/intraday-types';
import type { Bar } from '../market/market-types';
import type { AppState } from '../state/document/app-state';
import { upsertIntradaySession, upsertSession } from '../state/document/document-operations';
import type { StoredDailySession, StoredIntradaySession } from '../state/document/session-heads';
import { isFurtherAlong } from '../state/storage/document-sync';
import { startDaily } from './starters/daily-starter';
import { startIntraday } from './starters/intraday-starter';
import { startLimitUp } from './starters/limit-up-starter';
import { resumeDaily, resumeIntraday } from './starters/resume';
import {
  failure,
  messageOf,
  type BarFetcher,
  type StartOutcome,
  type StarterContext,
} from './starters/starter-context';
import type { AccountState } from './use-account';
import type { AppDocument } from './use-app-document';
import type { MarketState } from './use-market';
import type { RootData } from './use-root-data';
import type { TrainingSelection } from './use-training-selection';

export interface TrainingStarters {
  startDailyTraining: (config: TrainingConfig) => Promise<void>;
  startIntradayTraining: (config: IntradayTrainingConfig) => Promise<void>;
  startLimitUpTraining: (config: IntradayTrainingConfig) => Promise<void>;
  resumeDailySession: (session: StoredDailySession) => Promise<void>;
  resumeIntradaySession: (session: StoredIntradaySession) => void;
}

export interface StarterServices {
  fetchBars: BarFetcher;
  alert: (message: string) => void;
}

/** Documents of earlier versions may carry no imported series at all. */
function importedSeries(document: AppState, code: string): readonly Bar[] | undefined {
  const imported: Readonly<Record<string, Bar[]>> | undefined = document.importedBars;
  return imported?.[code];
}

/** Shown when a stored session cannot be read back (gone, or its record damaged). */
export const recordUnreadable = '这条训练记录无法读取，可能已在其他窗口删除';

const services: StarterServices = {
  fetchBars,
  alert: (message) => window.alert(message),
};

export function useTrainingStarters(
  document: AppDocument,
  account: AccountState,
  market: MarketState,
  data: RootData,
  selection: TrainingSelection,
  env: EngineEnv,
  api: StarterServices = services,
): TrainingStarters {
  const { change, latest, open } = document;
  const { generation } = account;
  const signedIn = account.account !== null;
  const { dataStatus, rememberBars } = market;
  const { latestInstruments, latestBars } = data;
  const { update } = selection;

  return useMemo(() => {
    const context = (): StarterContext => ({
      instruments: latestInstruments(),
      dataStatus,
      fetchBars: api.fetchBars,
      cachedBars: latestBars,
      rememberBars,
      importedBars: (code) => importedSeries(latest(), code),
      env,
    });

    /** Runs a start; answers the session when it succeeded and the starter's generation still holds. */
    const run = async <S>(
      start: (context: StarterContext) => Promise<StartOutcome<S>>,
      store: (session: S) => void,
    ) => {
      if (!signedIn) return undefined;
      const started = generation();
      const outcome = await start(context());
      if (!outcome.ok) {
        api.alert(outcome.message);
        return undefined;
      }
      store(outcome.session);
      return started === generation() ? outcome.session : undefined;
    };

    /** The whole session behind a record, or the failure to show. */
    const whole = async <S>(
      list: 'sessions' | 'intradaySessions',
      id: string,
    ): Promise<StartOutcome<S>> => {
      try {
        const session = await open(list, id);
        return session === undefined
          ? failure(recordUnreadable)
          : { ok: true, session: session as S };
      } catch (error) {
        return failure(messageOf(error, recordUnreadable));
      }
    };

    const storeDaily = (session: TrainingSession) =>
      change((current) => upsertSession(current, session), 'now');
    const storeIntraday = (session: IntradaySession) =>
      change((current) => upsertIntradaySession(current, session), 'now');
    const showDaily = (session: TrainingSession | undefined) => {
      if (session !== undefined) update({ dailyId: session.id, summary: null });
    };
    const showIntraday = (session: IntradaySession | undefined) => {
      if (session !== undefined) update({ intradayId: session.id, dailyId: null, summary: null });
    };

    return {
      startDailyTraining: async (config) =>
        showDaily(await run((c) => startDaily(config, c), storeDaily)),
      startIntradayTraining: async (config) =>
        showIntraday(await run((c) => startIntraday(config, c), storeIntraday)),
      startLimitUpTraining: async (config) =>
        showIntraday(await run((c) => startLimitUp(config, c), storeIntraday)),
      // Resuming stores nothing unless the session had to be upgraded.
      resumeDailySession: async (entry) =>
        showDaily(
          await run(
            async (c) => {
              const read = await whole<TrainingSession>('sessions', entry.id);
              return read.ok ? resumeDaily(read.session, c) : read;
            },
            () => undefined,
          ),
        ),
      resumeIntradaySession: (entry) => {
        void run(
          async (c) => {
            const read = await whole<IntradaySession>('intradaySessions', entry.id);
            if (!read.ok) return read;
            const outcome = await resumeIntraday(read.session, c);
            if (!outcome.ok || !outcome.changed) return outcome;
            // The 1-minute bars of an old session can take a while: a deletion meanwhile wins, and
            // so does a copy played on meanwhile (another window upgraded it first), as the records
            // keep the further of two copies.
            const { id } = outcome.session;
            const kept = change((current) => {
              const held = (current.intradaySessions ?? []).find((entry) => entry.id === id);
              if (held === undefined) return undefined;
              if (
                held !== read.session &&
                !isFurtherAlong('intradaySessions', outcome.session, held)
              )
                return undefined;
              return upsertIntradaySession(current, outcome.session);
            }, 'now');
            if (kept) return outcome;
            return (latest().intradaySessions ?? []).some((entry) => entry.id === id)
              ? whole<IntradaySession>('intradaySessions', id)
              : failure(recordUnreadable);
          },
          () => undefined,
        ).then(showIntraday);
      },
    };
  }, [
    change,
    latest,
    open,
    generation,
    signedIn,
    dataStatus,
    rememberBars,
    latestInstruments,
    latestBars,
    update,
    env,
    api,
  ]);
}
