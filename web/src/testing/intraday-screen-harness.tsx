// The intraday screen with the app root's part played by the real engine: each callback computes
// the new session from the latest one, stores it only when the root would, and answers the root's
// texts. Used by the screen's tests and its benchmark page.

import { useRef, useState } from 'react';
import { defaultChartSettings, type ChartSettings } from '../chart/chart-settings';
import { continueToNextDay, endTradingDay } from '../engine/intraday-days';
import { executeIntradayOrder } from '../engine/intraday-orders';
import { advanceDailyBar, nextMinuteBar } from '../engine/intraday-stepping';
import type { IntradaySession } from '../engine/intraday-types';
import type { Instrument } from '../market/market-types';
import { IntradayTrainingScreen } from '../screens/intraday/intraday-training-screen';
import { defaultThemeSettings, type ThemeSettings } from '../theme/theme-settings';
import { fixedEnv } from './fixed-env';

export function testInstrument(fields: Partial<Instrument> = {}): Instrument {
  return { code: '600000', name: '浦发银行', market: 'SH', industry: '银行', listedDate: '1999-11-10', status: 'listed', ...fields };
}

export interface ScreenHarnessProps {
  session: IntradaySession;
  instrument?: Instrument;
  initialShowKdj?: boolean;
  chartSettings?: ChartSettings;
  themeSettings?: ThemeSettings;
  onShowKdjChange?: (show: boolean) => void;
  onBack?: () => void;
  /** Every session the harness stores, in order. */
  onStore?: (session: IntradaySession) => void;
}

export function IntradayScreenHarness(props: ScreenHarnessProps) {
  const [session, setSession] = useState(props.session);
  const latest = useRef(session);
  const env = useRef(fixedEnv()).current;
  const store = (next: IntradaySession) => {
    latest.current = next;
    props.onStore?.(next);
    setSession(next);
  };
  const answer = (result: { ok: boolean; message: string; session: IntradaySession }) => {
    if (result.ok) store(result.session);
    return result.message;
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
      onNext={() => store(nextMinuteBar(latest.current, env))}
      onNextDaily={() => answer(advanceDailyBar(latest.current, env))}
      onFinishDay={() => {
        const ended = endTradingDay(latest.current, env);
        store(ended);
        return ended.status === 'completed' ? '全部训练日已完成' : '今日训练已结束';
      }}
      onContinueDay={() => answer(continueToNextDay(latest.current, env))}
      onTrade={(action, quantity) => answer(executeIntradayOrder(latest.current, action, quantity, env))}
    />
  );
}
