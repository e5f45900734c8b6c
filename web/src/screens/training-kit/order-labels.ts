// How both screens name an order's action and label its submit button.

import type { TradeAction } from '../../market/market-types';

export const actionLabels: Readonly<Record<TradeAction, string>> = {
  BUY: '买入',
  SELL: '卖出',
  SHORT: '卖空',
  COVER: '平空',
};

/** The submit button: the action's label, the quantity and " 股". */
export function submitLabel(action: TradeAction, quantity: number): string {
  return `${actionLabels[action]} ${quantity} 股`;
}
