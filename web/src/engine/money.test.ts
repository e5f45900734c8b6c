import { describe, expect, it } from 'vitest';
import { priceAtLeast, priceAtMost, returnRatePercent, roundToCent } from './money';

describe('roundToCent', () => {
  it.each([
    // binary doubles just below the half cent that the decimal value stands on
    [17.15 * 1.1, 18.87],
    [5.475, 5.48],
    [1.005, 1.01],
    [2.675, 2.68],
    [8.145, 8.15],
    [10.05 * 1.1, 11.06],
    [7.77 * 0.95, 7.38],
    [12.34 * 1.2, 14.81],
    [12.34 * 0.8, 9.87],
    [5.61725, 5.62],
    [0.125, 0.13],
    [5.474999, 5.47],
    [25, 25],
    [0, 0],
    [1e-9, 0],
    [-5.475, -5.48],
    [1_234_567.895, 1_234_567.9],
  ])('%d → %d', (value, expected) => {
    expect(roundToCent(value)).toBe(expected);
  });

  it('carries every half cent up to 1,000 yuan up and leaves values near it alone', () => {
    const wrong: number[] = [];
    for (let k = 0; k < 100_000; k++) {
      if (roundToCent((2 * k + 1) / 200) !== (k + 1) / 100) wrong.push(k);
      if (roundToCent(k / 100 + 0.00499999) !== k / 100) wrong.push(-k);
      if (roundToCent((k * 3) / 100 / 3) !== k / 100) wrong.push(k + 0.5);
    }
    expect(wrong).toEqual([]);
  });

  it.each([
    999_999_999_999_999.9, 123_456_789_012_345.67, 12_345_678_901_234.56, 1e13,
    9_999_999_999_999.99,
  ])(
    'stays finite and within half a cent (plus the double spacing) of the huge amount %d',
    (value) => {
      const rounded = roundToCent(value);
      expect(Number.isFinite(rounded)).toBe(true);
      expect(Math.abs(rounded - value)).toBeLessThanOrEqual(0.005 + value * 4 * Number.EPSILON);
    },
  );

  it('keeps non-finite values visible instead of inventing a number', () => {
    expect(roundToCent(Number.NaN)).toBeNaN();
    expect(roundToCent(Infinity)).toBe(Infinity);
  });
});

describe('tolerant price comparisons', () => {
  it('counts a close at a trigger computed with float noise', () => {
    expect(priceAtLeast(3.3, 3 * 1.1)).toBe(true);
    expect(priceAtMost(2.09, 2.1 - 0.01)).toBe(true);
    expect(priceAtLeast(3.29, 3 * 1.1)).toBe(false);
  });
});

describe('returnRatePercent', () => {
  it.each([
    [1_100_000, 1_000_000, 10],
    [900_000, 1_000_000, -10],
    [5, 0, 0],
    [Number.NaN, 100, 0],
    [100, Infinity, 0],
  ])('%d against %d → %d', (value, base, expected) => {
    expect(returnRatePercent(value, base)).toBeCloseTo(expected, 12);
  });
});
