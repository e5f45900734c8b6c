import { describe, expect, it } from 'vitest';
import { toDateText, toNumber, toText } from './value-readers';

describe('toNumber', () => {
  it.each([
    [12.5, 7, 12.5],
    [' 42 ', 7, 42],
    ['-1.5e2', 7, -150],
    ['', 7, 0],
    ['   ', 7, 0],
    ['12abc', 7, 7],
    ['0x10', 7, 7],
    ['Infinity', 7, 7],
    [Number.POSITIVE_INFINITY, 7, 7],
    [Number.NaN, 7, 7],
    [null, 7, 0],
    [false, 7, 0],
    [true, 7, 1],
    [undefined, 7, 7],
    [{}, 7, 7],
    [[3], 7, 7],
  ])('%j with default %j reads %j', (value, fallback, expected) => {
    expect(toNumber(value, fallback)).toBe(expected);
  });
});

describe('toText', () => {
  it.each([
    ['  平安银行 ', 'x', '平安银行'],
    ['   ', 'x', 'x'],
    [null, 'x', 'x'],
    [undefined, 'x', 'x'],
    [0.1, 'x', '0.1'],
    [true, 'x', 'true'],
  ])('%j with default %j reads %j', (value, fallback, expected) => {
    expect(toText(value, fallback)).toBe(expected);
  });
});

describe('toDateText', () => {
  it.each([
    ['2024-03-05', '2024-03-05'],
    ['2024-03-05 09:31', '2024-03-05'],
    ['2024-13-45', '2024-13-45'],
    ['2024/03/05', '2010-01-01'],
    ['24-3-5', '2010-01-01'],
    [20240305, '2010-01-01'],
    [undefined, '2010-01-01'],
  ])('%j reads %j', (value, expected) => {
    expect(toDateText(value)).toBe(expected);
  });
});
