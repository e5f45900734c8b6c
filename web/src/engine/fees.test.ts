import { describe, expect, it } from 'vitest';
import { defaultTrainingConfig } from './daily-config';
import type { TradeAction } from '../market/market-types';
import { intradayFee, tradeFee } from './fees';
import { defaultIntradayConfig } from './intraday-config';

describe('tradeFee with the default rates', () => {
  it.each<[TradeAction, number, number]>([
    ['BUY', 1000, 5],
    ['SELL', 1000, 5.5],
    ['SHORT', 1000, 5.5],
    ['COVER', 1000, 5],
    ['SELL', 1234.5, 5.62],
    ['BUY', 100_000, 25],
    ['SELL', 100_000, 75],
    ['SHORT', 100_000, 75],
    ['COVER', 100_000, 25],
    ['BUY', 0, 5],
    // 19,900 × 0.00025 = 4.975 is below the minimum; 21,900 × 0.00025 = 5.475 rounds up
    ['BUY', 19_900, 5],
    ['BUY', 21_900, 5.48],
    ['SELL', 11_000, 10.5],
  ])('%s of %d costs %d', (action, amount, fee) => {
    expect(tradeFee(action, amount, defaultTrainingConfig)).toBe(fee);
  });
});

describe('intradayFee', () => {
  it.each<[TradeAction, number, number]>([
    ['BUY', 10_000, 5],
    ['SELL', 10_100, 10.05],
    ['SELL', 1000, 5.5],
    // only BUY and SELL exist here: any other action is charged as a sale
    ['SHORT', 1000, 5.5],
    ['BUY', 21_900, 5.48],
  ])('%s of %d costs %d', (action, amount, fee) => {
    expect(intradayFee(action, amount, defaultIntradayConfig)).toBe(fee);
  });

  it('equals the daily fee for BUY and SELL', () => {
    for (const amount of [500, 1234.5, 98_765.43, 2_000_000]) {
      for (const action of ['BUY', 'SELL'] as const) {
        expect(intradayFee(action, amount, defaultIntradayConfig)).toBe(
          tradeFee(action, amount, defaultTrainingConfig),
        );
      }
    }
  });
});
