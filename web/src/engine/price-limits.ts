// The exchange's daily price limits by board, listing date rule and risk-warning name.

import { PRICE_EPSILON, roundToCent } from './money';

const RISK_WARNING_NAME = /^(S\*ST|\*ST|ST)/i;
/** ChiNext moved from 10 % to 20 % limits on this day. */
const CHINEXT_WIDE_LIMIT_FROM = '2020-08-24';

/** The daily price limit as a fraction of the previous close. */
export function priceLimitRatio(code: string, date: string, name = ''): number {
  if (RISK_WARNING_NAME.test(name.trim())) return 0.05;
  if (/^[489]/.test(code)) return 0.3;
  if (code.startsWith('68') || (code.startsWith('30') && date >= CHINEXT_WIDE_LIMIT_FROM))
    return 0.2;
  return 0.1;
}

export function limitUpPrice(previousClose: number, code: string, date: string, name = ''): number {
  return roundToCent(previousClose * (1 + priceLimitRatio(code, date, name)));
}

export function limitDownPrice(
  previousClose: number,
  code: string,
  date: string,
  name = '',
): number {
  return roundToCent(previousClose * (1 - priceLimitRatio(code, date, name)));
}

/** How far below the limit a price still counts as at the limit: a cent, or 0.05 % when larger. */
export function boardTolerance(limitPrice: number): number {
  return Math.max(0.01, limitPrice * 0.0005);
}

export function isAtUpperLimit(price: number, limitPrice: number): boolean {
  return price >= limitPrice - boardTolerance(limitPrice) - PRICE_EPSILON;
}
