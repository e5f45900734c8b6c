// The order form's offers: which actions there are and what the quick quantities set.

import { maxOrderQuantity } from '../../engine/daily-orders';
import type { TrainingSession } from '../../engine/daily-types';
import type { Bar, TradeAction } from '../../market/market-types';

export function offeredActions(session: TrainingSession): TradeAction[] {
  return session.config.allowShort ? ['BUY', 'SELL', 'SHORT', 'COVER'] : ['BUY', 'SELL'];
}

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

/** The whole largest order, or a share of it in whole lots (never below 0). */
export function quickQuantity(max: number, divisor: number): number {
  if (divisor === 1) return max;
  return Math.max(0, Math.floor(max / divisor / 100) * 100);
}

/** What a quick button sets for the selected action at the current bar. */
export function quickQuantityFor(session: TrainingSession, bar: Bar, action: TradeAction, divisor: number): number {
  return quickQuantity(maxOrderQuantity(session, bar, action), divisor);
}

export function submitLabel(label: string, quantity: number): string {
  return `${label} ${quantity} 股`;
}
