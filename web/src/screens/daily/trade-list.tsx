import type { TradeRow } from './daily-view-model';

export function TradeList({ rows }: { rows: readonly TradeRow[] }) {
  return (
    <div className="trade-list">
      <div className="trade-list-head">
        <span>日期</span>
        <span>操作</span>
        <span>成交价</span>
        <span>数量</span>
      </div>
      {rows.map((row, index) => (
        // Rows come newest first; counted from the oldest, a row keeps its key as trades are added,
        // and a damaged record's two trades of one id are still two rows.
        <div key={`${row.id}-${rows.length - index}`}>
          <span>{row.date}</span>
          <span className={row.tone}>{row.action}</span>
          <span>{row.price}</span>
          <span>{row.quantity}</span>
        </div>
      ))}
    </div>
  );
}
