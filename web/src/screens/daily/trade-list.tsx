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
      {rows.map((row) => (
        <div key={row.id}>
          <span>{row.date}</span>
          <span className={row.tone}>{row.action}</span>
          <span>{row.price}</span>
          <span>{row.quantity}</span>
        </div>
      ))}
    </div>
  );
}
