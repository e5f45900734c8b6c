import { describe, expect, it } from 'vitest';
import { quickQuantities, quickQuantity } from './quick-quantity';

describe('quick quantities', () => {
  it.each([
    [1000, [1000, 500, 300, 200]],
    [100, [100, 0, 0, 0]],
    [0, [0, 0, 0, 0]],
    [2300, [2300, 1100, 700, 500]],
    [99_900, [99_900, 49_900, 33_300, 24_900]],
  ])('from %i shares: %j', (base, quantities) => {
    expect(quickQuantities.map((entry) => quickQuantity(base, entry.divisor))).toEqual(quantities);
  });

  it('offer nothing from a base below zero', () => {
    expect(quickQuantity(-100, 1)).toBe(0);
  });
});
