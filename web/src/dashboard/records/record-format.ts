// How the records and the analytics card write money and returns. A return's sign and colour come
// from the value as it is shown (rounded to the cent), so a tiny loss never reads "-0.00%" and never
// shows in the loss colour beside a zero.

import { roundToCent } from '../../engine/money';

const moneyFormat = new Intl.NumberFormat('zh-CN', { maximumFractionDigits: 0 });

function finiteOrZero(value: number): number {
  const number = Number(value);
  return Number.isFinite(number) ? number : 0;
}

/** Whole yuan with digit grouping; halves away from zero; never "-0". */
export function formatMoney(value: number): string {
  const number = finiteOrZero(value);
  const whole = Math.sign(number) * Math.round(Math.abs(number));
  return moneyFormat.format(whole === 0 ? 0 : whole);
}

function roundedMagnitude(value: number, decimals: number): number {
  const magnitude = Math.abs(value);
  return decimals === 2 ? roundToCent(magnitude) : Number(magnitude.toFixed(decimals));
}

/** True when the value, rounded as shown, is 0 or more (NaN counts as 0). */
export function isNonNegativeReturn(value: number, decimals = 2): boolean {
  const number = finiteOrZero(value);
  return number >= 0 || roundedMagnitude(number, decimals) === 0;
}

/** "+12.35%", "+0.00%", "-3.00%". */
export function formatSignedPercent(value: number, decimals = 2): string {
  const number = finiteOrZero(value);
  const sign = isNonNegativeReturn(number, decimals) ? '+' : '-';
  return `${sign}${roundedMagnitude(number, decimals).toFixed(decimals)}%`;
}

/** The class of a return: `profit` from 0 up, `loss` below. */
export function returnClass(value: number): 'profit' | 'loss' {
  return isNonNegativeReturn(value) ? 'profit' : 'loss';
}
