// The intraday screen with the app root's part played by the root's own commands over a document
// of its own: each callback runs the command on the latest document, keeps the document it
// answers, and hands the screen the root's answer. Used by the screen's tests and its benchmark page.

import { useRef, useState } from 'react';
import {
  advanceIntradayDaily,
  continueIntradayDay,
  finishIntradayDay,
  nextMinute,
  tradeIntraday,
  type CommandResult,
} from '../app/training-commands';
import { defaultChartSettings, type ChartSettings } from '../chart/chart-settings';
import type { IntradaySession } from '../engine/intraday-types';
import type { Instrument } from '../market/market-types';
import { IntradayTrainingScreen } from '../screens/intraday/intraday-training-screen';
import { createEmptyAppState, type AppState } from '../state/document/app-state';
import { defaultThemeSettings, type ThemeSettings } from '../theme/theme-settings';
import { fixedEnv } from './fixed-env';
import { wholeIntraday } from '../state/document/session-heads';

export function testInstrument(fields: Partial<Instrument> = {}): Instrument {
  return {
    code: '600000',
    name: '浦发银行',
    market: 'SH',
    industry: '银行',
    listedDate: '1999-11-10',
    status: 'listed',
    ...fields,
  };
}

export interface ScreenHarnessProps {
  session: IntradaySession;
  instrument?: Instrument;
  initialShowKdj?: boolean;
  chartSettings?: ChartSettings;
  themeSettings?: ThemeSettings;
  onShowKdjChange?: (show: boolean) => void;
  onBack?: () => void;
  /** Every session the root's commands store, in order. */
  onStore?: (session: IntradaySession) => void;
}

export function IntradayScreenHarness(props: ScreenHarnessProps) {
  const { id } = props.session;
  const [session, setSession] = useState(props.session);
  const document = useRef<AppState>({
    ...createEmptyAppState(),
    intradaySessions: [props.session],
  });
  const env = useRef(fixedEnv()).current;

  const run = (command: (current: AppState) => CommandResult): string => {
    const result = command(document.current);
    if (result.document !== undefined) {
      document.current = result.document;
      const stored = wholeIntraday(result.document.intradaySessions, id);
      if (stored !== undefined) {
        props.onStore?.(stored);
        setSession(stored);
      }
    }
    return result.message ?? '';
  };

  return (
    <IntradayTrainingScreen
      instrument={props.instrument ?? testInstrument()}
      session={session}
      chartSettings={props.chartSettings ?? defaultChartSettings}
      themeSettings={props.themeSettings ?? defaultThemeSettings}
      initialShowKdj={props.initialShowKdj ?? false}
      onShowKdjChange={props.onShowKdjChange ?? (() => undefined)}
      onBack={props.onBack ?? (() => undefined)}
      onNext={() => void run((current) => nextMinute(current, id, env))}
      onNextDaily={() => run((current) => advanceIntradayDaily(current, id, env))}
      onFinishDay={() => run((current) => finishIntradayDay(current, id, env))}
      onContinueDay={() => run((current) => continueIntradayDay(current, id, env))}
      onTrade={(order) => run((current) => tradeIntraday(current, id, order, env))}
    />
  );
}
