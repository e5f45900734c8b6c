// The order form's offers: which actions there are and what the quick quantities set.

import { maxOrderQuantity } from '../../engine/daily-orders';
import type { TrainingSession } from '../../engine/daily-types';
import type { Bar, TradeAction } from '../../market/market-types';
import { quickQuantity } from '../training-kit/quick-quantity';

export function offeredActions(session: TrainingSession): TradeAction[] {
  return session.config.allowShort ? ['BUY', 'SELL', 'SHORT', 'COVER'] : ['BUY', 'SELL'];
}

/** What a quick button sets for the selected action at the current bar. */
export function quickQuantityFor(
  session: TrainingSession,
  bar: Bar,
  action: TradeAction,
  divisor: number,
): number {
  return quickQuantity(maxOrderQuantity(session, bar, action), divisor);
}
