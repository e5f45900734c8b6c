import { NumberField } from '../../ui/number-field';
import { pressOnce } from '../training-kit/press-once';
import { actionLabels, submitLabel } from '../training-kit/order-labels';
import { quickQuantity } from '../training-kit/quick-quantity';
import { QuickQuantityButtons } from '../training-kit/quick-quantity-buttons';
import type { OrderSide } from './order-entry';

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
export function OrderForm({
  active,
  side,
  quantity,
  quickBase,
  onSide,
  onQuantity,
  onSubmit,
}: OrderFormProps) {
  return (
    <div className="intraday-order-form">
      <div>
        {sides.map((entry) => (
          <button
            key={entry}
            type="button"
            className={entry === side ? `active ${entry.toLowerCase()}` : undefined}
            disabled={!active}
            onClick={() => onSide(entry)}
          >
            {actionLabels[entry]}
          </button>
        ))}
      </div>
      <label>
        <span>数量</span>
        <NumberField
          min={100}
          step={100}
          disabled={!active}
          value={quantity}
          onValueChange={onQuantity}
        />
        <em>股</em>
      </label>
      <QuickQuantityButtons
        className="intraday-quick"
        onPick={(divisor) => onQuantity(quickQuantity(quickBase, divisor))}
      />
      <button
        type="button"
        className={`intraday-submit ${side.toLowerCase()}`}
        disabled={!active}
        onKeyDown={pressOnce}
        onClick={onSubmit}
      >
        {submitLabel(side, quantity)}
      </button>
    </div>
  );
}
