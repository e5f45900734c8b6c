import { NumberField } from '../../ui/number-field';
import { quickFractions, quickQuantity, sideClass, sideLabel, type OrderSide } from './order-entry';

export interface OrderFormProps {
  active: boolean;
  side: OrderSide;
  quantity: number;
  /** What the quick quantities divide. */
  quickBase: number;
  onSide: (side: OrderSide) => void;
  onQuantity: (quantity: number) => void;
  onSubmit: () => void;
}

const sides: readonly OrderSide[] = ['BUY', 'SELL'];

/** Side, quantity and submit; the engine judges the order, so nothing is checked here. */
export function OrderForm({ active, side, quantity, quickBase, onSide, onQuantity, onSubmit }: OrderFormProps) {
  return (
    <div className="intraday-order-form">
      <div>
        {sides.map((entry) => (
          <button
            key={entry}
            type="button"
            className={entry === side ? `active ${sideClass(entry)}` : undefined}
            disabled={!active}
            onClick={() => onSide(entry)}
          >
            {sideLabel(entry)}
          </button>
        ))}
      </div>
      <label>
        <span>数量</span>
        <NumberField min={100} step={100} disabled={!active} value={quantity} onValueChange={onQuantity} />
        <em>股</em>
      </label>
      <div className="intraday-quick">
        {quickFractions.map((fraction) => (
          <button key={fraction.label} type="button" onClick={() => onQuantity(quickQuantity(quickBase, fraction.divisor))}>
            {fraction.label}
          </button>
        ))}
      </div>
      <button type="button" className={`intraday-submit ${sideClass(side)}`} disabled={!active} onClick={onSubmit}>
        {sideLabel(side)} {quantity} 股
      </button>
    </div>
  );
}
