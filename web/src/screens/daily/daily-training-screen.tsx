// The double-blind daily training: the chart of the bars revealed so far, the trade panel, replay
// by hand and by autoplay. The session is never changed here: every step, order, drawing and
// setting goes out through the root's callbacks, and the new session comes back as a prop. Only
// display state is kept.

import { useEffect, useMemo, useRef, useState } from 'react';
import type { ChartSettings, IndicatorName } from '../../chart/chart-settings';
import { KLineChart } from '../../chart/kline/kline-chart';
import type { ChartTool } from '../../chart/kline/model/chart-types';
import type { Annotation } from '../../engine/annotation';
import { systemEnv, type EngineEnv } from '../../engine/engine-env';
import type { OrderTicket, TrainingSession, TrainingSummary } from '../../engine/daily-types';
import type { BarPeriod } from '../../market/bar-period';
import type { Bar, Instrument, TradeAction } from '../../market/market-types';
import type { ThemeSettings } from '../../theme/theme-settings';
import { themeCustomProperties } from '../../theme/theme-settings';
import { Toast } from '../../ui/toast';
import { useToast } from '../../ui/use-toast';
import type { LetterTable, ScreenKeyCommand } from '../training-kit/screen-keys';
import { useAutoplay } from '../training-kit/use-autoplay';
import { useScreenKeys } from '../training-kit/use-screen-keys';
import {
  addAnnotation,
  deleteAnnotation,
  moveAnnotation,
  undoAnnotation,
} from './annotation-commands';
import { initialAutoplayMs, nextAutoplayMs } from './autoplay-speed';
import {
  assetCells,
  currentBars,
  headerView,
  positionCells,
  quoteView,
  revealState,
  summaryView,
  tradeRows,
  type CurrentBars,
} from './daily-view-model';
import { DrawToolbar } from './draw-toolbar';
import { copiesOf, toggleIndicator, type IndicatorCopies } from './indicator-settings-model';
import { OrderForm } from './order-form';
import { offeredActions, quickQuantityFor } from './order-form-model';
import { PlaybackControls } from './playback-controls';
import type { SettingsPopover } from './settings-popover-kind';
import { SummaryModal } from './summary-modal';
import { TradePanel } from './trade-panel';
import { TrainingHeader } from './training-header';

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
  onTrade: (order: OrderTicket) => string;
  onFinish: () => void;
  onChartSettingsChange: (settings: ChartSettings) => void;
  onThemeSettingsChange: (theme: ThemeSettings) => void;
  onUpdateAnnotations: (annotations: Annotation[]) => void;
  /** The clock and random source of new drawings' ids and times. */
  env?: EngineEnv;
}

export const toastMs = 1800;
export const initialDrawingColor = '#f0d34f';

const letters: LetterTable = { p: 'autoplay', b: 'buy', s: 'sell', v: 'cursor' };

/** Shown in place of a bar the series does not reach, so the screen still renders. */
const missingBar: Bar = { date: '', open: 0, high: 0, low: 0, close: 0, volume: 0 };

export function DailyTrainingScreen(props: DailyTrainingScreenProps) {
  const { instrument, bars, session, summary, themeSettings } = props;
  const latest = useRef(props);
  latest.current = props;

  const [period, setPeriod] = useState<BarPeriod>('day');
  const [busyPeriod, setBusyPeriod] = useState<BarPeriod | null>(null);
  const [copies, setCopies] = useState<IndicatorCopies>(() => copiesOf(props.chartSettings));
  const [playing, setPlaying] = useState(false);
  const [intervalMs, setIntervalMs] = useState(initialAutoplayMs);
  const toast = useToast(toastMs);
  const [action, setAction] = useState<TradeAction>('BUY');
  const [quantity, setQuantity] = useState(100);
  const [takeProfitPercent, setTakeProfitPercent] = useState(0);
  const [stopLossPercent, setStopLossPercent] = useState(0);
  const [tool, setTool] = useState<ChartTool>('cursor');
  const [color, setColor] = useState(initialDrawingColor);
  const [openPopover, setOpenPopover] = useState<SettingsPopover | null>(null);

  const reveal = revealState(session);
  const { completed } = reveal;
  // Cut only when a bar is revealed: the chart's resampling is not redone on other renders.
  const visibleBars = useMemo(
    () => bars.slice(0, session.currentIndex + 1),
    [bars, session.currentIndex],
  );
  const shownBars: CurrentBars = currentBars(bars, session) ?? {
    current: missingBar,
    previous: missingBar,
  };

  // The settings are reported when the screen opens and after every change; the prop is not read again.
  useEffect(() => {
    latest.current.onChartSettingsChange({ ...copies });
  }, [copies]);

  // Autoplay stops when the session completes, by a step or by finishing.
  const wasCompleted = useRef(completed);
  useEffect(() => {
    if (completed && !wasCompleted.current) setPlaying(false);
    wasCompleted.current = completed;
  }, [completed]);
  useAutoplay({ running: playing && !completed, intervalMs, session, onStep: props.onNext });

  const runKey = (command: ScreenKeyCommand) => {
    switch (command) {
      case 'step':
        latest.current.onNext();
        break;
      case 'autoplay':
        setPlaying((on) => !on);
        break;
      case 'buy':
        setAction('BUY');
        break;
      case 'sell':
        setAction('SELL');
        break;
      case 'cursor':
        setTool('cursor');
        break;
    }
  };
  useScreenKeys({ letters, canStep: !completed, onCommand: runKey });

  const changeAnnotations = (change: (list: readonly Annotation[]) => Annotation[]) => {
    const current = latest.current;
    current.onUpdateAnnotations(change(current.session.annotations));
  };

  const changeCopies = (patch: Partial<IndicatorCopies>) =>
    setCopies((old) => ({ ...old, ...patch }));

  return (
    <main className="training-screen" style={themeCustomProperties(themeSettings)}>
      <TrainingHeader
        view={headerView(session)}
        period={period}
        busyPeriod={busyPeriod}
        indicators={copies.indicators}
        movingAverages={copies.movingAverages}
        macd={copies.macd}
        kdj={copies.kdj}
        themeSettings={themeSettings}
        openPopover={openPopover}
        onBack={props.onBack}
        onPeriodChange={setPeriod}
        onToggleIndicator={(name: IndicatorName) =>
          setCopies((old) => ({ ...old, indicators: toggleIndicator(old.indicators, name) }))
        }
        onPopoverChange={setOpenPopover}
        onMovingAveragesChange={(movingAverages) => changeCopies({ movingAverages })}
        onMacdChange={(macd) => changeCopies({ macd })}
        onKdjChange={(kdj) => changeCopies({ kdj })}
        onThemeSettingsChange={props.onThemeSettingsChange}
      />
      <section className="terminal-body">
        <div className="chart-area">
          <DrawToolbar
            tool={tool}
            color={color}
            onToolChange={setTool}
            onColorChange={setColor}
            onUndo={() => changeAnnotations(undoAnnotation)}
            onClear={() => changeAnnotations(() => [])}
          />
          <KLineChart
            bars={visibleBars}
            currentIndex={session.currentIndex}
            position={session.position}
            trades={session.trades}
            annotations={session.annotations}
            tool={tool}
            color={color}
            hideDate={reveal.dateHidden}
            blindStartIndex={session.startIndex}
            period={period}
            indicators={copies.indicators}
            movingAverages={copies.movingAverages}
            macdSetting={copies.macd}
            kdjSetting={copies.kdj}
            themeSettings={themeSettings}
            onAddAnnotation={(type, points) =>
              changeAnnotations((list) =>
                addAnnotation(
                  list,
                  type,
                  points,
                  color,
                  latest.current.session.id,
                  latest.current.env ?? systemEnv,
                ),
              )
            }
            onDeleteAnnotation={(id) => changeAnnotations((list) => deleteAnnotation(list, id))}
            onUpdateAnnotation={(moved) => changeAnnotations((list) => moveAnnotation(list, moved))}
            onPendingPeriodChange={setBusyPeriod}
          />
        </div>
        <TradePanel
          quote={quoteView(instrument, reveal, shownBars)}
          assets={assetCells(session, shownBars.current)}
          position={positionCells(session, shownBars.current)}
          trades={tradeRows(session, reveal.dateHidden)}
          completed={completed}
          onFinish={props.onFinish}
          orderForm={
            <OrderForm
              actions={offeredActions(session)}
              action={action}
              quantity={quantity}
              takeProfitPercent={takeProfitPercent}
              stopLossPercent={stopLossPercent}
              disabled={completed}
              onActionChange={setAction}
              onQuantityChange={setQuantity}
              onQuickQuantity={(divisor) =>
                setQuantity(quickQuantityFor(session, shownBars.current, action, divisor))
              }
              onTakeProfitChange={setTakeProfitPercent}
              onStopLossChange={setStopLossPercent}
              onSubmit={() =>
                toast.show(props.onTrade({ action, quantity, takeProfitPercent, stopLossPercent }))
              }
            />
          }
          playback={
            <PlaybackControls
              completed={completed}
              playing={playing}
              intervalMs={intervalMs}
              onNext={props.onNext}
              onTogglePlaying={() => setPlaying((on) => !on)}
              onNextSpeed={() => setIntervalMs(nextAutoplayMs)}
            />
          }
        />
      </section>
      <Toast text={toast.text} />
      {summary !== null && (
        <SummaryModal view={summaryView(summary, instrument)} onDismiss={props.onDismissSummary} />
      )}
    </main>
  );
}
