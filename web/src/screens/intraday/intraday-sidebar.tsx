import { memo } from 'react';
import { pressOnce } from '../training-kit/press-once';
import type { Trade } from '../../engine/daily-types';
import type { IntradaySession } from '../../engine/intraday-types';
import type { Bar, Instrument } from '../../market/market-types';
import type { PlaybackSpeed } from './playback-speeds';
import { DayTrades } from './day-trades';
import { limitStateOf } from './limit-state';
import { MetricsList } from './metrics-list';
import { OrderForm } from './order-form';
import { quickBase, type OrderSide } from './order-entry';
import { PlaybackControls } from './playback-controls';
import { QuoteBlock } from './quote-block';
import { dayButtonOf, type DayAction, type ScreenTab } from './screen-texts';
import { positionMetrics, primaryMetrics, quoteOf } from './sidebar-figures';

export interface IntradaySidebarProps {
  session: IntradaySession;
  instrument: Instrument;
  day: string;
  revealed: readonly Bar[];
  previousClose: number;
  dayTrades: readonly Trade[];
  limitUpKind: boolean;
  instrumentHidden: boolean;
  tab: ScreenTab;
  side: OrderSide;
  quantity: number;
  autoplay: boolean;
  speed: PlaybackSpeed;
  onSide: (side: OrderSide) => void;
  onQuantity: (quantity: number) => void;
  onSubmit: () => void;
  onStep: () => void;
  onAutoplay: () => void;
  onSpeed: (speed: PlaybackSpeed) => void;
  onDayAction: (action: DayAction) => void;
}

/**
 * Quote, figures, position, orders, playback, the day button and the day's trades. Its inputs
 * keep their identities while only the crosshair moves, so a pointer move skips it.
 */
export const IntradaySidebar = memo(function IntradaySidebar(props: IntradaySidebarProps) {
  const { session, instrument, revealed, previousClose, limitUpKind } = props;
  const active = session.status === 'active';
  const currentClose = session.minuteBars[session.currentBarIndex]?.close;
  const limitState = limitStateOf({
    limitUpKind,
    instrument,
    day: props.day,
    previousClose,
    revealed,
    currentClose,
  });
  const quote = quoteOf({
    instrument,
    instrumentHidden: props.instrumentHidden,
    currentClose: currentClose ?? previousClose,
    previousClose,
  });
  const dayButton = dayButtonOf(session.status);
  return (
    <aside className="intraday-sidebar">
      <QuoteBlock quote={quote} />
      <MetricsList rows={primaryMetrics({ session, limitUpKind, limitState })} />
      <div className="intraday-section-title">持仓与资金</div>
      <MetricsList rows={positionMetrics(session)} />
      <OrderForm
        active={active}
        side={props.side}
        quantity={props.quantity}
        quickBase={quickBase(session, props.side)}
        onSide={props.onSide}
        onQuantity={props.onQuantity}
        onSubmit={props.onSubmit}
      />
      <PlaybackControls
        tab={props.tab}
        active={active}
        autoplay={props.autoplay}
        speed={props.speed}
        onStep={props.onStep}
        onAutoplay={props.onAutoplay}
        onSpeed={props.onSpeed}
      />
      <button
        type="button"
        className={dayButton.className}
        // A held Enter would end a day, open the next, end that one, and so on.
        onKeyDown={pressOnce}
        onClick={(event) => {
          // The button changes its meaning under the pointer: the second click of a double click
          // would open the day just ended (or end the day just opened).
          if (event.detail <= 1) props.onDayAction(dayButton.action);
        }}
      >
        {dayButton.label}
      </button>
      <DayTrades trades={props.dayTrades} />
    </aside>
  );
});
