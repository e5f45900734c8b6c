import { describe, expect, it } from 'vitest';
import { formatMoney, formatPercent, formatSignedPercent, returnClass } from './record-format';

describe('formatMoney', () => {
  it.each([
    [1_000_000, '1,000,000'],
    [1234.5, '1,235'],
    [-1234.5, '-1,235'],
    [999.49, '999'],
    [0, '0'],
    [-0.4, '0'],
    [-0, '0'],
    [Number.NaN, '0'],
    [Number.POSITIVE_INFINITY, '0'],
    [12_345_678.9, '12,345,679'],
  ])('%d is written %j', (value, text) => expect(formatMoney(value)).toBe(text));
});

describe('formatPercent', () => {
  it.each([
    [(23 / 160) * 100, '14.38%'],
    [((1_000_000 - 998_950) / 1_000_000) * 100, '0.11%'],
    [3.456, '3.46%'],
    [-0.001, '0.00%'],
    [Number.POSITIVE_INFINITY, '0.00%'],
    [Number.NaN, '0.00%'],
  ])('%d is written %j', (value, text) => expect(formatPercent(value)).toBe(text));
});

describe('formatSignedPercent', () => {
  it.each([
    [12.345, 2, '+12.35%'],
    [1.005, 2, '+1.01%'],
    [0, 2, '+0.00%'],
    [-3, 2, '-3.00%'],
    [-0.004, 2, '-0.00%'],
    [-0.005, 2, '-0.01%'],
    [-0, 2, '+0.00%'],
    [Number.NaN, 2, '0.00%'],
    [7.25, 1, '+7.3%'],
    [-7.25, 0, '-7%'],
  ])('%d with %i decimals is %j', (value, decimals, text) =>
    expect(formatSignedPercent(value, decimals)).toBe(text),
  );

  it('colours a return by its value, not by its rounding', () => {
    expect(returnClass(0)).toBe('profit');
    expect(returnClass(-0.004)).toBe('loss');
    expect(returnClass(-0.006)).toBe('loss');
    expect(returnClass(Number.NaN)).toBe('loss');
  });
});
