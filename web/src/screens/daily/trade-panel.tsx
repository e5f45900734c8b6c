import { CircleStop } from 'lucide-react';
import type { ReactNode } from 'react';
import type { Cell, QuoteView, TradeRow } from './daily-view-model';
import { CellRows, QuoteCard } from './quote-card';
import { TradeList } from './trade-list';

export interface TradePanelProps {
  quote: QuoteView;
  assets: readonly Cell[];
  position: readonly Cell[];
  trades: readonly TradeRow[];
  completed: boolean;
  orderForm: ReactNode;
  playback: ReactNode;
  onFinish: () => void;
}

export function TradePanel({
  quote,
  assets,
  position,
  trades,
  completed,
  orderForm,
  playback,
  onFinish,
}: TradePanelProps) {
  return (
    <aside className="trade-panel">
      <QuoteCard quote={quote} />
      <div className="panel-section-title">资产</div>
      <CellRows className="asset-grid" cells={assets} />
      <div className="panel-section-title">持仓（模拟下单）</div>
      <CellRows className="position-grid" cells={position} />
      {orderForm}
      {playback}
      {!completed && (
        <button type="button" className="finish-trading-button" onClick={onFinish}>
          <CircleStop size={14} /> 结束交易
        </button>
      )}
      <div className="panel-section-title">交易流水</div>
      <TradeList rows={trades} />
    </aside>
  );
}
