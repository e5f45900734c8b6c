// Stand-in for the intraday and limit-up training screen until it is built: the minute, a step,
// the daily step, orders of 100 shares, the day end, the next day and leaving.
import { useState } from 'react';
import type { ChartSettings } from '../../chart/chart-settings';
import type { IntradaySession } from '../../engine/intraday-types';
import type { Instrument, TradeAction } from '../../market/market-types';
import type { ThemeSettings } from '../../theme/theme-settings';
import { themeCustomProperties } from '../../theme/theme-settings';

export interface IntradayTrainingScreenProps {
  instrument: Instrument;
  session: IntradaySession;
  chartSettings: ChartSettings;
  themeSettings: ThemeSettings;
  initialShowKdj: boolean;
  onShowKdjChange: (show: boolean) => void;
  onBack: () => void;
  onNext: () => void;
  onNextDaily: () => string;
  onFinishDay: () => string;
  onContinueDay: () => string;
  onTrade: (action: TradeAction, quantity: number) => string;
}

export function IntradayTrainingScreen(props: IntradayTrainingScreenProps) {
  const [toast, setToast] = useState('');
  const { session } = props;
  return (
    <main className="intraday-screen securities-style" style={themeCustomProperties(props.themeSettings)}>
      <header className="intraday-header">
        <span className="intraday-minute">{session.minuteBars[session.currentBarIndex]?.date.slice(11) ?? ''}</span>
        <span className="intraday-status">{session.status}</span>
        <button type="button" onClick={props.onBack}>
          返回
        </button>
        <button type="button" onClick={props.onNext}>
          下一分钟
        </button>
        <button type="button" onClick={() => setToast(props.onNextDaily())}>
          下一日K
        </button>
        <button type="button" onClick={() => setToast(props.onTrade('BUY', 100))}>
          买入
        </button>
        <button type="button" onClick={() => setToast(props.onTrade('SELL', 100))}>
          卖出
        </button>
        <button type="button" onClick={() => setToast(props.onFinishDay())}>
          结束今日
        </button>
        <button type="button" onClick={() => setToast(props.onContinueDay())}>
          下一交易日
        </button>
      </header>
      {toast !== '' && <div className="toast">{toast}</div>}
    </main>
  );
}
