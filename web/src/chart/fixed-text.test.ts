import { describe, expect, it } from 'vitest';
import { fixedText } from './fixed-text';

describe('fixed indicator text', () => {
  it.each([
    [-0.0004, 3, '0.000'],
    [-0, 3, '0.000'],
    [-0.0005001, 3, '-0.001'],
    [0.0004, 3, '0.000'],
    [-0.004, 2, '0.00'],
    [-12.3456, 2, '-12.35'],
    [-0.4, 0, '0'],
  ])('%d to %i decimals reads %j', (value, digits, text) => {
    expect(fixedText(value, digits)).toBe(text);
  });
});
