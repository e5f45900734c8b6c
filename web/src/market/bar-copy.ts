import type { Bar } from './market-types';
import type { PeriodBar } from './period-bar';

// Bars are copied field by field rather than by object spread: spreading is many times slower,
// and minute periods over a long daily history copy hundreds of thousands of bars.

const baseFields = new Set([
  'date',
  'open',
  'high',
  'low',
  'close',
  'volume',
  'sourceStartIndex',
  'sourceEndIndex',
]);

/**
 * The bar's own fields beyond the price fields (such as `code`), which every copy keeps. A key
 * named "__proto__" (possible in parsed JSON) is left out: assigning it would replace the copy's
 * prototype.
 */
export function extraKeys(bar: object, withoutAmount: boolean): string[] {
  return Object.keys(bar).filter(
    (key) => !baseFields.has(key) && key !== '__proto__' && !(withoutAmount && key === 'amount'),
  );
}

export function copyExtras(
  from: object,
  keys: readonly string[],
  to: Record<string, unknown>,
): void {
  const source = from as Record<string, unknown>;
  for (let k = 0; k < keys.length; k++) to[keys[k]] = source[keys[k]];
}

export function copyWithRange<T extends Bar>(
  bar: T,
  extras: readonly string[],
  start: number,
  end: number,
): PeriodBar<T> {
  const copy: Record<string, unknown> = {
    date: bar.date,
    open: bar.open,
    high: bar.high,
    low: bar.low,
    close: bar.close,
    volume: bar.volume,
    sourceStartIndex: start,
    sourceEndIndex: end,
  };
  copyExtras(bar, extras, copy);
  return copy as unknown as PeriodBar<T>;
}
