// The quick quantities of both order forms: the whole of the largest order, or a half, a third or
// a quarter of it in whole board lots.

import { BOARD_LOT } from '../../engine/affordability';

export interface QuickQuantity {
  label: string;
  /** The share of the largest order: 1, ½, ⅓ or ¼. */
  divisor: number;
}

export const quickQuantities: readonly QuickQuantity[] = [
  { label: '全仓', divisor: 1 },
  { label: '二分之一', divisor: 2 },
  { label: '三分之一', divisor: 3 },
  { label: '四分之一', divisor: 4 },
];

/** Whole lots of base ÷ divisor, rounded down and never below 0: with 100 shares, half is 0. */
export function quickQuantity(base: number, divisor: number): number {
  return Math.max(0, Math.floor(base / divisor / BOARD_LOT) * BOARD_LOT);
}
