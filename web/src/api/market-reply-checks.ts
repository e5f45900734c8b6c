// Market records are checked item by item before anything is handed on: a bar the chart or the
// engines cannot use (no date, a price that is not a number) would otherwise reach the caches and
// fail a later render, far from the reply that carried it.

import { ApiError } from './api-error';
import { cleanCode } from '../market/instrument-code';
import type { Bar, Instrument } from '../market/market-types';
import type { BarRequestPeriod } from './service-types';

export const badBarsMessage = '服务返回的行情数据有误，请稍后重试';
export const badInstrumentsMessage = '服务返回的股票列表有误，请稍后重试';

// A minute's time of day begins with hours and minutes; a service may write its seconds after them.
const DATE_SHAPES: Record<BarRequestPeriod, RegExp> = {
  day: /^\d{4}-\d{2}-\d{2}$/,
  minute1: /^\d{4}-\d{2}-\d{2} \d{2}:\d{2}(?::\d{2}(?:\.\d+)?)?$/,
};

const PRICE_FIELDS = ['open', 'high', 'low', 'close', 'volume'] as const;

function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

function isFiniteNumber(value: unknown): value is number {
  return typeof value === 'number' && Number.isFinite(value);
}

function isFilledText(value: unknown): value is string {
  return typeof value === 'string' && value.trim() !== '';
}

/** Why the bar cannot be used, or undefined when it can. */
function barFault(item: unknown, period: BarRequestPeriod): string | undefined {
  if (!isRecord(item)) return '不是一根K线';
  if (typeof item.date !== 'string' || !DATE_SHAPES[period].test(item.date)) return '日期无效';
  const bad = PRICE_FIELDS.find((field) => !isFiniteNumber(item[field]));
  if (bad) return `${bad} 不是有效数字`;
  if (item.amount !== undefined && item.amount !== null && !isFiniteNumber(item.amount))
    return 'amount 不是有效数字';
  return undefined;
}

export function checkedBars(items: readonly unknown[], period: BarRequestPeriod): Bar[] {
  items.forEach((item, index) => {
    const fault = barFault(item, period);
    if (fault) throw new ApiError(`${badBarsMessage}（第 ${index + 1} 根K线${fault}）`);
    // The amount is optional: a service that writes a missing one as null means none.
    const bar = item as Record<string, unknown>;
    if (bar.amount === null) delete bar.amount;
  });
  return items as Bar[];
}

/**
 * The instruments, each code as its six digits: a record stores the digits alone and the price
 * limits go by them, so "SZ300750" kept as it came would find neither its records nor its board.
 */
export function checkedInstruments(items: readonly unknown[]): Instrument[] {
  items.forEach((item, index) => {
    const code = isRecord(item) && typeof item.code === 'string' ? cleanCode(item.code) : '';
    if (!isRecord(item) || code === '' || !isFilledText(item.name)) {
      throw new ApiError(`${badInstrumentsMessage}（第 ${index + 1} 项缺少代码或名称）`);
    }
    item.code = code;
  });
  return items as Instrument[];
}
