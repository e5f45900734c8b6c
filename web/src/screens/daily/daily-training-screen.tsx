// Stand-in for the daily training screen until it is built: the progress, one step, a buy of
// 100 shares, finishing, the summary and leaving.
import { useState } from 'react';
import type { ChartSettings } from '../../chart/chart-settings';
import type { Annotation } from '../../engine/annotation';
import type { TrainingSession, TrainingSummary } from '../../engine/daily-types';
import type { Bar, Instrument, TradeAction } from '../../market/market-types';
import type { ThemeSettings } from '../../theme/theme-settings';
import { themeCustomProperties } from '../../theme/theme-settings';

export interface DailyOrderInput {
  action: TradeAction;
  quantity: number;
  takeProfitPercent?: number;
  stopLossPercent?: number;
}

export interface DailyTrainingScreenProps {
  instrument: Instrument;
  bars: readonly Bar[];
  session: TrainingSession;
  summary: TrainingSummary | null;
  chartSettings: ChartSettings;
  themeSettings: ThemeSettings;
  onBack: () => void;
  onDismissSummary: () => void;
  onNext: () => void;
  onTrade: (order: DailyOrderInput) => string;
  onFinish: () => void;
  onChartSettingsChange: (settings: ChartSettings) => void;
  onThemeSettingsChange: (theme: ThemeSettings) => void;
  onUpdateAnnotations: (annotations: Annotation[]) => void;
}

export function DailyTrainingScreen(props: DailyTrainingScreenProps) {
  const [toast, setToast] = useState('');
  const { session } = props;
  return (
    <main className="training-screen" style={themeCustomProperties(props.themeSettings)}>
      <header className="training-header">
        <span className="training-progress">{`${session.currentIndex - session.startIndex}/${session.endIndex - session.startIndex}`}</span>
        <button type="button" onClick={props.onBack}>
          返回
        </button>
        <button type="button" className="step-button" onClick={props.onNext}>
          下一根
        </button>
        <button type="button" onClick={() => setToast(props.onTrade({ action: 'BUY', quantity: 100 }))}>
          买入
        </button>
        <button type="button" onClick={() => setToast(props.onTrade({ action: 'SELL', quantity: 100 }))}>
          卖出
        </button>
        <button type="button" onClick={props.onFinish}>
          结束交易
        </button>
      </header>
      {props.summary !== null && (
        <div className="modal-backdrop">
          <section className="summary-modal">
            <strong>{props.summary.returnRate.toFixed(2)}%</strong>
            <button type="button" onClick={props.onDismissSummary}>
              查看复盘
            </button>
          </section>
        </div>
      )}
      {toast !== '' && <div className="toast">{toast}</div>}
    </main>
  );
}
