import { describe, expect, it } from 'vitest';
import { intradayFixture } from '../../testing/intraday.fixtures';
import { quickBase } from './order-entry';

describe('quick quantities', () => {
  it('divide the buyable shares when buying and the sellable ones when selling', () => {
    const session = {
      ...intradayFixture([[10, 10]]),
      cash: 10_010,
      longQuantity: 700,
      todayBoughtQuantity: 300,
    };
    // 1,000 shares at 10.00 cost 10,000 plus the 5.00 minimum commission.
    expect(quickBase(session, 'BUY')).toBe(1000);
    expect(quickBase(session, 'SELL')).toBe(400);
    expect(quickBase({ ...session, config: { ...session.config, allowT0: true } }, 'SELL')).toBe(
      700,
    );
  });
});
