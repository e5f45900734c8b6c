import type { TradeAction } from '../market/market-types';
import type { TrainingConfig } from './daily-types';
import type { IntradayTrainingConfig } from './intraday-types';
import { roundToCent } from './money';

export interface FeeRates {
  commissionRate: number;
  minCommission: number;
  stampDutyRate: number;
}

/** Commission (at least the minimum) plus stamp duty on sales, to the cent. */
export function orderFee(amount: number, rates: FeeRates, chargesStampDuty: boolean): number {
  const commission = Math.max(rates.minCommission, amount * rates.commissionRate);
  const stampDuty = chargesStampDuty ? amount * rates.stampDutyRate : 0;
  const fee = roundToCent(commission + stampDuty);
  return Number.isFinite(fee) ? fee : 0;
}

/** Daily engine: stamp duty on SELL and SHORT, the two orders that sell shares. */
export function tradeFee(action: TradeAction, amount: number, config: TrainingConfig): number {
  return orderFee(amount, config, action === 'SELL' || action === 'SHORT');
}

/** Intraday engine: every action but BUY is a SELL. */
export function intradayFee(
  action: TradeAction,
  amount: number,
  config: IntradayTrainingConfig,
): number {
  return orderFee(amount, config, action !== 'BUY');
}
