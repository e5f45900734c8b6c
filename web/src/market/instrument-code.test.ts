import { describe, expect, it } from 'vitest';
import { cleanCode } from './instrument-code';

describe('cleanCode', () => {
  it.each([
    ['SH600000', '600000'],
    ['600000.SZ', '600000'],
    ['1600000', '600000'],
    ['sz 000001', '000001'],
    ['ABC', ''],
  ])('%j becomes %j', (text, expected) => {
    expect(cleanCode(text)).toBe(expected);
  });
});
