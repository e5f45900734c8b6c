// How the intraday screen writes its numbers. A value is rounded to what is shown before its sign
// is chosen, so a loss smaller than a cent reads "+0.00", never "-0.00", and takes the rising colour.

import { centsText, roundToCent } from '../../engine/money';
import { displayLocale } from '../../app-constants';

const amountFormat = new Intl.NumberFormat(displayLocale, {
  minimumFractionDigits: 2,
  maximumFractionDigits: 2,
});

/** Rounded to 2 decimals, an exact half away from zero; never -0. */
export function shownValue(value: number): number {
  if (!Number.isFinite(value)) return 0;
  const rounded = roundToCent(value);
  return rounded === 0 ? 0 : rounded;
}

/** "zh-CN" grouping and exactly 2 decimals: -1234.5 is "-1,234.50". */
export function formatAmount(value: number): string {
  return amountFormat.format(shownValue(value));
}

export function plusSign(value: number): string {
  return shownValue(value) >= 0 ? '+' : '';
}

export const formatFixed = centsText;

/** A profit or loss as the metrics show it: "+" for 0 or more, then the amount. */
export function signedAmount(value: number): string {
  return `${plusSign(value)}${formatAmount(value)}`;
}

/** The market colour class of a value as shown. */
export function signClass(value: number): 'up-text' | 'down-text' {
  return shownValue(value) >= 0 ? 'up-text' : 'down-text';
}

/** Characters 12 to 16 of a minute bar's or a trade's date: its hours and minutes. */
export function timeOfDay(date: string): string {
  return date.slice(11, 16);
}
