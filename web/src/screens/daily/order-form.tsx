import type { TradeAction } from '../../market/market-types';
import { NumberField } from '../../ui/number-field';
import { pressOnce } from '../training-kit/press-once';
import { actionLabels, submitLabel } from '../training-kit/order-labels';
import { QuickQuantityButtons } from '../training-kit/quick-quantity-buttons';

export interface OrderFormProps {
  actions: readonly TradeAction[];
  action: TradeAction;
  quantity: number;
  takeProfitPercent: number;
  stopLossPercent: number;
  disabled: boolean;
  onActionChange: (action: TradeAction) => void;
  onQuantityChange: (quantity: number) => void;
  /** A quick button: the divisor of the largest order (1 for all of it). */
  onQuickQuantity: (divisor: number) => void;
  onTakeProfitChange: (percent: number) => void;
  onStopLossChange: (percent: number) => void;
  onSubmit: () => void;
}

/** The order as entered: nothing is checked here, the engine answers every order. */
export function OrderForm(props: OrderFormProps) {
  const { action, disabled } = props;
  const side = action.toLowerCase();
  return (
    <div className="order-form">
      <div className="action-tabs">
        {props.actions.map((entry) => (
          <button
            key={entry}
            type="button"
            className={entry === action ? `active ${entry.toLowerCase()}` : undefined}
            disabled={disabled}
            onClick={() => props.onActionChange(entry)}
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
          disabled={disabled}
          value={props.quantity}
          onValueChange={props.onQuantityChange}
        />
        <em>股</em>
      </label>
      <QuickQuantityButtons
        className="quick-qty"
        disabled={disabled}
        onPick={props.onQuickQuantity}
      />
      <div className="stop-row">
        <label>
          <span>止盈%</span>
          <NumberField
            disabled={disabled}
            value={props.takeProfitPercent}
            onValueChange={props.onTakeProfitChange}
          />
        </label>
        <label>
          <span>止损%</span>
          <NumberField
            disabled={disabled}
            value={props.stopLossPercent}
            onValueChange={props.onStopLossChange}
          />
        </label>
      </div>
      <button
        type="button"
        className={`submit-order ${side}`}
        disabled={disabled}
        onKeyDown={pressOnce}
        onClick={props.onSubmit}
      >
        {submitLabel(action, props.quantity)}
      </button>
    </div>
  );
}
