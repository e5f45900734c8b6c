import type { Cell, QuoteView } from './daily-view-model';

export function CellRows({ className, cells }: { className: string; cells: readonly Cell[] }) {
  return (
    <div className={className}>
      {cells.map((cell) => (
        <span key={cell.label}>
          {cell.label}
          <b className={cell.tone}>{cell.value}</b>
        </span>
      ))}
    </div>
  );
}

export function QuoteCard({ quote }: { quote: QuoteView }) {
  return (
    <>
      <div className={`quote-card ${quote.rising ? 'up' : 'down'}`}>
        <div className="quote-main">
          <div className="quote-symbol">
            <b>{quote.name}</b>
            <span>{quote.code}</span>
          </div>
          <div className="quote-price">
            <strong>{quote.price}</strong>
            <p>{quote.changeLine}</p>
          </div>
        </div>
      </div>
      <CellRows className="quote-grid" cells={quote.cells} />
    </>
  );
}
