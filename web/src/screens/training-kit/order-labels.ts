// How both screens name an order's action and label its submit button.

import type { TradeAction } from '../../market/market-types';

export const actionLabels: Readonly<Record<TradeAction, string>> = {
  BUY: '买入',
  SELL: '卖出',
  SHORT: '卖空',
  COVER: '平空',
};

/**
 * The label of a stored trade's action. A damaged record may hold any text there, and one such as
 * "__proto__" would otherwise look up an object and break the screen that lists it.
 */
export function tradeActionLabel(action: string): string {
  return Object.hasOwn(actionLabels, action) ? actionLabels[action as TradeAction] : '';
}

/** The submit button: the action's label, the quantity and " 股". */
export function submitLabel(action: TradeAction, quantity: number): string {
  return `${actionLabels[action]} ${quantity} 股`;
}
