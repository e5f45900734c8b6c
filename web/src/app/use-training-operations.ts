// The callbacks the training screens report through. Each reads the session on screen by id from
// the latest document, runs the engine outside any React state updater (StrictMode would run it
// twice), commits the new document and answers the screen's message, all in one synchronous step.

import { useMemo } from 'react';
import type { Annotation } from '../engine/annotation';
import type { OrderTicket } from '../engine/daily-types';
import type { EngineEnv } from '../engine/engine-env';
import type { ChartSettings } from '../chart/chart-settings';
import type { ThemeSettings } from '../theme/theme-settings';
import type { TrainingPreferences } from '../state/document/app-state';
import {
  deleteIntradaySession,
  deleteSession,
  mergeTrainingPreferences,
  setChartSettings,
  setThemeSettings,
} from '../state/document/document-operations';
import { wholeDaily } from '../state/document/session-heads';
import type { SaveUrgency } from './save-queue';
import {
  advanceIntradayDaily,
  continueIntradayDay,
  finishDaily,
  finishIntradayDay,
  nextMinute,
  placeDailyOrder,
  setDailyAnnotations,
  stepDaily,
  tradeIntraday,
  type CommandResult,
} from './training-commands';
import type { AppDocument } from './use-app-document';
import type { RootData } from './use-root-data';
import type { TrainingSelection } from './use-training-selection';

export interface TrainingOperations {
  stepDaily: () => void;
  placeDailyOrder: (order: OrderTicket) => string;
  finishDaily: () => void;
  setAnnotations: (annotations: Annotation[]) => void;
  leaveDaily: () => void;
  dismissSummary: () => void;
  nextMinute: () => void;
  advanceIntradayDaily: () => string;
  finishIntradayDay: () => string;
  continueIntradayDay: () => string;
  tradeIntraday: (order: OrderTicket) => string;
  setIntradayShowKdj: (show: boolean) => void;
  leaveIntraday: () => void;
  setChartSettings: (settings: ChartSettings) => void;
  setThemeSettings: (theme: ThemeSettings) => void;
  mergeTrainingPreferences: (patch: Partial<TrainingPreferences>) => void;
  deleteSession: (id: string) => void;
  deleteIntradaySession: (id: string) => void;
}

export function useTrainingOperations(
  document: AppDocument,
  selection: TrainingSelection,
  data: RootData,
  env: EngineEnv,
): TrainingOperations {
  const { change, latest, flush } = document;
  const { latest: selected, update } = selection;
  const { latestBars } = data;

  return useMemo(() => {
    const apply = (result: CommandResult, urgency: SaveUrgency): string => {
      if (result.document !== undefined) {
        const next = result.document;
        change(() => next, urgency);
      }
      if (result.summary !== undefined) update({ summary: result.summary });
      return result.message ?? '';
    };

    /** The daily session on screen with its bars, or none while either is missing. */
    const daily = () => {
      const id = selected().dailyId;
      if (id === null) return undefined;
      const session = wholeDaily(latest().sessions, id);
      const bars = session === undefined ? undefined : latestBars(session.instrumentCode);
      return session === undefined || bars === undefined || bars.length === 0
        ? undefined
        : { id, bars };
    };

    const intraday = (run: (id: string) => CommandResult, urgency: SaveUrgency): string => {
      const id = selected().intradayId;
      return id === null ? '' : apply(run(id), urgency);
    };

    const isLimitUp = () => {
      const id = selected().intradayId;
      const session = (latest().intradaySessions ?? []).find((entry) => entry.id === id);
      return session?.config.trainingKind === 'limit-up';
    };

    return {
      stepDaily: () => {
        const target = daily();
        if (target !== undefined) apply(stepDaily(latest(), target.id, target.bars, env), 'soon');
      },
      placeDailyOrder: (order) => {
        const target = daily();
        if (target === undefined) return '没有活动训练';
        return apply(placeDailyOrder(latest(), target.id, target.bars, order, env), 'now');
      },
      finishDaily: () => {
        const target = daily();
        if (target !== undefined) apply(finishDaily(latest(), target.id, target.bars, env), 'now');
      },
      setAnnotations: (annotations) => {
        const id = selected().dailyId;
        if (id !== null) apply(setDailyAnnotations(latest(), id, annotations, env), 'soon');
      },
      leaveDaily: () => {
        flush();
        update({ recordCategory: 'blind', dailyId: null, summary: null });
      },
      dismissSummary: () => update({ summary: null }),

      nextMinute: () => {
        intraday((id) => nextMinute(latest(), id, env), 'soon');
      },
      advanceIntradayDaily: () => intraday((id) => advanceIntradayDaily(latest(), id, env), 'soon'),
      finishIntradayDay: () => intraday((id) => finishIntradayDay(latest(), id, env), 'now'),
      continueIntradayDay: () => intraday((id) => continueIntradayDay(latest(), id, env), 'now'),
      tradeIntraday: (order) => intraday((id) => tradeIntraday(latest(), id, order, env), 'now'),
      setIntradayShowKdj: (show) => {
        const patch = isLimitUp() ? { limitUpShowKdj: show } : { intradayShowKdj: show };
        change((current) => mergeTrainingPreferences(current, patch), 'soon');
      },
      leaveIntraday: () => {
        const category = isLimitUp() ? 'limit-up' : 'intraday';
        flush();
        update({ recordCategory: category, intradayId: null });
      },

      setChartSettings: (settings) =>
        change((current) => setChartSettings(current, settings), 'soon'),
      setThemeSettings: (theme) => change((current) => setThemeSettings(current, theme), 'soon'),
      mergeTrainingPreferences: (patch) =>
        change((current) => mergeTrainingPreferences(current, patch), 'soon'),
      deleteSession: (id) => {
        change((current) => deleteSession(current, id), 'now');
        if (selected().dailyId === id) update({ dailyId: null, summary: null });
      },
      deleteIntradaySession: (id) => {
        change((current) => deleteIntradaySession(current, id), 'now');
        if (selected().intradayId === id) update({ intradayId: null });
      },
    };
  }, [change, latest, flush, selected, update, latestBars, env]);
}
