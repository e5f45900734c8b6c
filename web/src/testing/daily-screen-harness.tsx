// The daily screen with the app root's part played by the root's own commands over a document of
// its own: each callback runs the command on the latest document, keeps the document it answers,
// shows the summary it makes, and hands the screen the root's answer.

import { useRef, useState } from 'react';
import {
  finishDaily,
  placeDailyOrder,
  setDailyAnnotations,
  stepDaily,
  type CommandResult,
} from '../app/training-commands';
import { defaultChartSettings } from '../chart/chart-settings';
import type { Annotation } from '../engine/annotation';
import type { OrderTicket, TrainingSession, TrainingSummary } from '../engine/daily-types';
import type { EngineEnv } from '../engine/engine-env';
import type { Bar, Instrument } from '../market/market-types';
import {
  DailyTrainingScreen,
  type DailyTrainingScreenProps,
} from '../screens/daily/daily-training-screen';
import { createEmptyAppState, type AppState } from '../state/document/app-state';
import { defaultThemeSettings } from '../theme/theme-settings';
import { wholeDaily } from '../state/document/session-heads';

export interface DailyScreenHarnessProps {
  instrument: Instrument;
  bars: readonly Bar[];
  session: TrainingSession;
  env: EngineEnv;
  /** Told of every step the screen asks for, before the root runs it. */
  onStep?: () => void;
  /** Told of every order the screen sends, as sent. */
  onOrder?: (order: OrderTicket) => void;
  /** Told of every drawing list the screen stores. */
  onAnnotations?: (annotations: Annotation[]) => void;
  /** Props of the screen to set instead of the harness's own. */
  overrides?: Partial<DailyTrainingScreenProps>;
}

export function DailyScreenHarness({
  instrument,
  bars,
  session: initial,
  env,
  onStep,
  onOrder,
  onAnnotations,
  overrides,
}: DailyScreenHarnessProps) {
  const { id } = initial;
  const [session, setSession] = useState(initial);
  const [summary, setSummary] = useState<TrainingSummary | null>(null);
  const document = useRef<AppState>({ ...createEmptyAppState(), sessions: [initial] });

  const run = (command: (current: AppState) => CommandResult): string => {
    const result = command(document.current);
    if (result.document !== undefined) {
      document.current = result.document;
      const stored = wholeDaily(result.document.sessions, id);
      if (stored !== undefined) setSession(stored);
    }
    if (result.summary !== undefined) setSummary(result.summary);
    return result.message ?? '';
  };

  return (
    <DailyTrainingScreen
      instrument={instrument}
      bars={bars}
      session={session}
      summary={summary}
      chartSettings={defaultChartSettings}
      themeSettings={defaultThemeSettings}
      env={env}
      onBack={() => undefined}
      onDismissSummary={() => setSummary(null)}
      onNext={() => {
        onStep?.();
        run((current) => stepDaily(current, id, bars, env));
      }}
      onTrade={(order) => {
        onOrder?.(order);
        return run((current) => placeDailyOrder(current, id, bars, order, env));
      }}
      onFinish={() => run((current) => finishDaily(current, id, bars, env))}
      onChartSettingsChange={() => undefined}
      onThemeSettingsChange={() => undefined}
      onUpdateAnnotations={(annotations) => {
        onAnnotations?.(annotations);
        run((current) => setDailyAnnotations(current, id, annotations, env));
      }}
      {...overrides}
    />
  );
}
