import type { Quote } from './sidebar-figures';

export function QuoteBlock({ quote }: { quote: Quote }) {
  return (
    <div className={`intraday-quote ${quote.direction}`}>
      <div>
        <b>{quote.name}</b>
        <span>{quote.code}</span>
      </div>
      <strong>
        {quote.price}
        <small>{quote.change}</small>
      </strong>
    </div>
  );
}
