// Readers for JSON values of any kind, shared by everything that reads stored data. They never
// throw, and a number they answer is always finite.

import { dayOfDate } from '../../market/date-text';

const DECIMAL_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)([eE][+-]?\d+)?$/;
const DATE_SHAPE = /^\d{4}-\d{2}-\d{2}$/;

/**
 * A finite number read from the value, else the fallback. Texts read as the decimal number they
 * hold (a blank text as 0); null and false read as 0, true as 1; objects and absent values do not read.
 */
export function toNumber(value: unknown, fallback = 0): number {
  let read: number | undefined;
  if (typeof value === 'number') read = value;
  else if (typeof value === 'string') {
    const text = value.trim();
    if (text === '') read = 0;
    else if (DECIMAL_NUMBER.test(text)) read = Number(text);
  } else if (value === null || value === false) read = 0;
  else if (value === true) read = 1;
  return read !== undefined && Number.isFinite(read) ? read : fallback;
}

/**
 * Stricter than `toNumber` for fields whose missing value must not turn into 0: only a finite number
 * or a text holding one is taken; null (what a NaN or an Infinity becomes in JSON), blanks and
 * booleans give the fallback.
 */
export function finiteOr(value: unknown, fallback: number): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : fallback;
  if (typeof value === 'string' && value.trim() !== '') return toNumber(value, fallback);
  return fallback;
}

/** The value as a trimmed text; the fallback when nothing is left. */
export function toText(value: unknown, fallback = ''): string {
  const text =
    value === undefined || value === null ? '' : typeof value === 'string' ? value : String(value);
  const trimmed = text.trim();
  return trimmed === '' ? fallback : trimmed;
}

/** The first ten characters of the value's text when they have the shape YYYY-MM-DD, else the fallback. */
export function toDateText(value: unknown, fallback = '2010-01-01'): string {
  const head = dayOfDate(toText(value, fallback));
  return DATE_SHAPE.test(head) ? head : fallback;
}

export function isRecord(value: unknown): value is Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value);
}

/** The current time as an ISO 8601 UTC text. */
export function nowIso(): string {
  return new Date().toISOString();
}
