// One test decides whether the cash pays for an order, so the largest quantity the order form
// offers is exactly the largest quantity the order check accepts.

import { CASH_EPSILON, isUsablePrice } from './money';

export const BOARD_LOT = 100;

/** Whole lots only; beyond the exact integers of a double no amount would stay finite or exact. */
export function isBoardLotQuantity(quantity: number): boolean {
  return Number.isSafeInteger(quantity) && quantity > 0 && quantity % BOARD_LOT === 0;
}

export function canAfford(cash: number, amount: number, fee: number): boolean {
  return cash + CASH_EPSILON >= amount + fee;
}

/** Cash after paying `cost`; a shortfall within the comparison tolerance is noise and leaves 0. */
export function cashAfterPaying(cash: number, cost: number): number {
  return Math.max(0, cash - cost);
}

/** Whole lots that the cash buys at `price`, fees not considered. */
export function lotsWithinCash(cash: number, price: number): number {
  if (!isUsablePrice(price) || !Number.isFinite(cash) || cash <= 0) return 0;
  const lots = Math.max(0, Math.floor(cash / price / BOARD_LOT));
  // The quotient can land a hair below a whole lot the cash pays exactly (110,000 / 4.4 / 100 is
  // 249.99999999999997), so the next lot is settled by its amount, as every cash check settles it.
  const more = (lots + 1) * BOARD_LOT;
  return canAfford(cash, more * price, 0) ? more : lots * BOARD_LOT;
}

/**
 * The largest quantity in whole lots whose amount plus fee the cash pays, capped at the quantity
 * the cash buys without fees. Cost = A + round(max(minimum, A × rate)), so A + minimum ≤ cash and
 * A × (1 + rate) ≤ cash bound the answer up to the cent rounding, which moves it by a lot at most;
 * the shared test then settles the last lot either way.
 */
export function maxAffordableQuantity(
  cash: number,
  price: number,
  minCommission: number,
  commissionRate: number,
  feeOf: (amount: number) => number,
): number {
  const cap = lotsWithinCash(cash, price);
  if (cap === 0) return 0;
  let bound = cash - minCommission;
  if (1 + commissionRate > 0) bound = Math.min(bound, cash / (1 + commissionRate));
  let quantity = Number.isFinite(bound)
    ? Math.min(cap, Math.max(0, Math.floor(bound / price / BOARD_LOT) * BOARD_LOT))
    : cap;
  const affordable = (q: number): boolean => canAfford(cash, q * price, feeOf(q * price));
  for (let step = 0; step < 2 && quantity < cap && affordable(quantity + BOARD_LOT); step++) {
    quantity += BOARD_LOT;
  }
  while (quantity > 0 && !affordable(quantity)) quantity -= BOARD_LOT;
  return quantity;
}
