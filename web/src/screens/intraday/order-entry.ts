// The order form's side and what its quick quantities divide: the shares that can be bought
// (buying) or sold (selling) right now.

import { maxBuyQuantity, sellableQuantity } from '../../engine/intraday-queries';
import type { IntradaySession } from '../../engine/intraday-types';

export type OrderSide = 'BUY' | 'SELL';

export function quickBase(session: IntradaySession, side: OrderSide): number {
  return side === 'BUY' ? maxBuyQuantity(session) : sellableQuantity(session);
}
