// The intraday and limit-up training screen: one trading day at a time, revealed minute by minute
// beside the daily candles before it. The screen keeps display state only; every step, order and
// day change goes out through the root's callbacks and the new session comes back as a prop.

import { useCallback, useEffect, useMemo, useRef, useState } from 'react';
import type { ChartSettings } from '../../chart/chart-settings';
import type { CrosshairPosition } from '../../chart/intraday-panels/panel-geometry';
import { dayProgressPercent } from '../../engine/intraday-day-range';
import type { OrderTicket } from '../../engine/daily-types';
import type { IntradaySession } from '../../engine/intraday-types';
import type { Instrument } from '../../market/market-types';
import type { ThemeSettings } from '../../theme/theme-settings';
import { themeCustomProperties } from '../../theme/theme-settings';
import { Toast } from '../../ui/toast';
import { useToast } from '../../ui/use-toast';
import type { LetterTable, ScreenKeyCommand } from '../training-kit/screen-keys';
import { useAutoplay } from '../training-kit/use-autoplay';
import { useScreenKeys } from '../training-kit/use-screen-keys';
import { autoplayIntervalMs, type PlaybackSpeed } from './playback-speeds';
import { IntradayChartStack } from './intraday-chart-stack';
import { IntradayHeader } from './intraday-header';
import {
  averagePrices,
  currentDayOf,
  dayBarsOf,
  dayLimitsOf,
  dayTradesOf,
  previousCloseOf,
  referenceBarsOf,
  revealedCountOf,
} from './intraday-day-view';
import { IntradaySidebar } from './intraday-sidebar';
import type { CrosshairState } from './minute-panels';
import type { OrderSide } from './order-entry';
import { screenSubline, screenTitle, type DayAction, type ScreenTab } from './screen-texts';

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
  onTrade: (order: OrderTicket) => string;
}

export const toastDurationMs = 2200;

const letters: LetterTable = { b: 'buy', s: 'sell' };

const crosshairOff: CrosshairState = { enabled: false, position: null };

export function IntradayTrainingScreen(props: IntradayTrainingScreenProps) {
  const { session, instrument, chartSettings, themeSettings } = props;
  const [tab, setTab] = useState<ScreenTab>('intraday');
  const [showKdj, setShowKdj] = useState(props.initialShowKdj);
  const [crosshair, setCrosshair] = useState<CrosshairState>(crosshairOff);
  const [autoplay, setAutoplay] = useState(false);
  const [speed, setSpeed] = useState<PlaybackSpeed>(5);
  const [side, setSide] = useState<OrderSide>('BUY');
  const [quantity, setQuantity] = useState(100);
  const toast = useToast(toastDurationMs);
  const showToast = toast.show;

  // Handlers handed to memoised children read the latest props and tab through this ref, so they
  // keep one identity for the screen's life and a step always reaches the newest callback.
  const latest = useRef({ props, tab });
  latest.current = { props, tab };

  const active = session.status === 'active';
  const limitUpKind = session.config.trainingKind === 'limit-up';
  const instrumentHidden = active && session.config.hideInstrument;
  const dateHidden = active && session.config.hideDate;

  const day = currentDayOf(session);
  const dayBars = useMemo(() => dayBarsOf(session.minuteBars, day), [session.minuteBars, day]);
  const revealedCount = revealedCountOf(dayBars, session.currentBarIndex);
  const revealed = useMemo(() => dayBars.bars.slice(0, revealedCount), [dayBars, revealedCount]);
  const averages = useMemo(() => averagePrices(revealed), [revealed]);
  const referenceBars = useMemo(
    () => referenceBarsOf(session.dailyReferenceBars, day),
    [session.dailyReferenceBars, day],
  );
  const dayTrades = useMemo(() => dayTradesOf(session.trades, day), [session.trades, day]);
  const previousClose = previousCloseOf(referenceBars, revealed);
  const { upper, lower } = dayLimitsOf(previousClose, instrument, day);
  const limits = useMemo(() => ({ upper, lower }), [upper, lower]);

  // Autoplay runs only on the minute tab of an active day; the day's end switches it off for good.
  useEffect(() => {
    if (!active) setAutoplay(false);
  }, [active]);
  const step = useCallback(() => {
    const current = latest.current;
    if (current.tab === 'daily') showToast(current.props.onNextDaily());
    else current.props.onNext();
  }, [showToast]);
  useAutoplay({
    running: autoplay && active && tab === 'intraday',
    intervalMs: autoplayIntervalMs(speed),
    session,
    onStep: props.onNext,
  });
  useScreenKeys({
    letters,
    canStep: active,
    onCommand: (command: ScreenKeyCommand) => {
      if (command === 'step') step();
      else if (command === 'buy') setSide('BUY');
      else if (command === 'sell') setSide('SELL');
    },
  });

  const chooseTab = useCallback((next: ScreenTab) => {
    setTab(next);
    if (next === 'daily') setAutoplay(false);
  }, []);
  const back = useCallback(() => latest.current.props.onBack(), []);
  const changeKdj = useCallback((show: boolean) => {
    setShowKdj(show);
    latest.current.props.onShowKdjChange(show);
  }, []);
  const toggleCrosshair = useCallback(
    (position: CrosshairPosition) => setCrosshair((was) => ({ enabled: !was.enabled, position })),
    [],
  );
  const moveCrosshair = useCallback(
    (position: CrosshairPosition) => setCrosshair((was) => ({ ...was, position })),
    [],
  );
  const flipAutoplay = useCallback(() => setAutoplay((was) => !was), []);
  const quantityRef = useRef({ side, quantity });
  quantityRef.current = { side, quantity };
  const submit = useCallback(() => {
    const order = quantityRef.current;
    showToast(latest.current.props.onTrade({ action: order.side, quantity: order.quantity }));
  }, [showToast]);
  const dayAction = useCallback(
    (action: DayAction) => {
      const current = latest.current.props;
      if (action === 'finish') showToast(current.onFinishDay());
      else if (action === 'continue') showToast(current.onContinueDay());
      else current.onBack();
    },
    [showToast],
  );

  return (
    <main className="intraday-screen securities-style" style={themeCustomProperties(themeSettings)}>
      <IntradayHeader
        title={screenTitle(limitUpKind)}
        subline={screenSubline(session, dateHidden, limitUpKind)}
        tab={tab}
        progress={dayProgressPercent(session)}
        onBack={back}
        onTab={chooseTab}
      />
      <section className="intraday-layout">
        <IntradayChartStack
          tab={tab}
          referenceBars={referenceBars}
          daily={{
            longQuantity: session.longQuantity,
            longAveragePrice: session.longAveragePrice,
            todayBoughtQuantity: session.todayBoughtQuantity,
            hideDate: session.config.hideDate,
            chartSettings,
            themeSettings,
          }}
          minute={{
            revealed,
            totalBars: dayBars.bars.length,
            previousClose,
            limits,
            averages,
            trades: dayTrades,
            chartSettings,
            themeSettings,
            crosshair,
            onCrosshairToggle: toggleCrosshair,
            onCrosshairMove: moveCrosshair,
          }}
          showKdj={showKdj}
          onShowKdjChange={changeKdj}
        />
        <IntradaySidebar
          session={session}
          instrument={instrument}
          day={day}
          revealed={revealed}
          previousClose={previousClose}
          dayTrades={dayTrades}
          limitUpKind={limitUpKind}
          instrumentHidden={instrumentHidden}
          tab={tab}
          side={side}
          quantity={quantity}
          autoplay={autoplay}
          speed={speed}
          onSide={setSide}
          onQuantity={setQuantity}
          onSubmit={submit}
          onStep={step}
          onAutoplay={flipAutoplay}
          onSpeed={setSpeed}
          onDayAction={dayAction}
        />
      </section>
      <Toast text={toast.text} />
    </main>
  );
}
