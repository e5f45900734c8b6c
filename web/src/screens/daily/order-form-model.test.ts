import { describe, expect, it } from 'vitest';
import { executeOrder } from '../../engine/daily-orders';
import { advanceBar } from '../../engine/daily-stepping';
import { dailyFixture } from '../../testing/daily.fixtures';
import { fixedEnv } from '../../testing/fixed-env';
import { offeredActions, quickQuantityFor } from './order-form-model';

const env = fixedEnv();

describe('quick quantities', () => {
  it('offers under T+1 only what was bought before the current bar, and the fee-free short', () => {
    const { session, bars } = dailyFixture([10, 10, 10], { allowShort: true });
    const first = executeOrder(session, bars, { action: 'BUY', quantity: 1000 }, env).session;
    const second = executeOrder(
      advanceBar(first, bars, env),
      bars,
      { action: 'BUY', quantity: 500 },
      env,
    ).session;
    expect(quickQuantityFor(second, bars[1], 'SELL', 1)).toBe(1000);
    expect(quickQuantityFor(session, bars[0], 'SHORT', 1)).toBe(100_000);
    // Buying leaves room for the fee.
    expect(quickQuantityFor(session, bars[0], 'BUY', 1)).toBe(99_900);
  });
});

it('offers short selling only when the session allows it', () => {
  expect(offeredActions(dailyFixture([10, 10]).session)).toEqual(['BUY', 'SELL']);
  expect(offeredActions(dailyFixture([10, 10], { allowShort: true }).session)).toEqual([
    'BUY',
    'SELL',
    'SHORT',
    'COVER',
  ]);
});
