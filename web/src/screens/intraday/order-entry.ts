// The order form's choices: which side, and the quick quantities taken from what can be bought
// (buying) or sold (selling) right now.

import { maxBuyQuantity, sellableQuantity } from '../../engine/intraday-queries';
import type { IntradaySession } from '../../engine/intraday-types';
import { BOARD_LOT } from '../../engine/affordability';

export type OrderSide = 'BUY' | 'SELL';

export const quickFractions: readonly { label: string; divisor: number }[] = [
  { label: '全仓', divisor: 1 },
  { label: '二分之一', divisor: 2 },
  { label: '三分之一', divisor: 3 },
  { label: '四分之一', divisor: 4 },
];

/** What the quick quantities divide: the buyable shares, or the sellable ones. */
export function quickBase(session: IntradaySession, side: OrderSide): number {
  return side === 'BUY' ? maxBuyQuantity(session) : sellableQuantity(session);
}

/** Whole lots of base ÷ divisor, rounded down: with 100 sellable, half is 0. */
export function quickQuantity(base: number, divisor: number): number {
  return Math.floor(base / divisor / BOARD_LOT) * BOARD_LOT;
}

export function sideLabel(side: OrderSide): string {
  return side === 'BUY' ? '买入' : '卖出';
}

export function sideClass(side: OrderSide): 'buy' | 'sell' {
  return side === 'BUY' ? 'buy' : 'sell';
}
