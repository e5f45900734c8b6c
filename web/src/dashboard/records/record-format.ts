// How the records and the analytics card write money and returns. A return's sign and colour come
// from the value itself, not from its rounding: a loss too small to show in the cents (an intraday
// session down only its commission) still reads "-0.00%" in the loss colour.

import { centsText, roundToCent } from '../../engine/money';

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

/**
 * "+12.35%", "+0.00%", "-3.00%", and "-0.00%" for a loss that rounds to nothing; a value that is no
 * number reads "0.00%", without a sign.
 */
export function formatSignedPercent(value: number, decimals = 2): string {
  const number = Number(value);
  const sign = number >= 0 ? '+' : number < 0 ? '-' : '';
  return `${sign}${roundedMagnitude(finiteOrZero(number), decimals).toFixed(decimals)}%`;
}

/**
 * A share or a fall in percent with two decimals and no sign ("14.38%"), rounded like the returns
 * beside it: 23 wins of 160 are 14.375 %, which the division leaves a hair below the half cent.
 */
export function formatPercent(value: number): string {
  return `${centsText(value)}%`;
}

/** The class of a return: `profit` from 0 up, `loss` below (a value that is no number included). */
export function returnClass(value: number): 'profit' | 'loss' {
  return Number(value) >= 0 ? 'profit' : 'loss';
}
