import { describe, expect, it } from 'vitest';
import { isValidEmail, normalizeEmail } from './email-address';

describe('normalizeEmail', () => {
  it.each([
    ['12345', '12345@qq.com'],
    ['123456789012', '123456789012@qq.com'],
    ['123456789012.com', '123456789012@qq.com'],
    ['  12345678.COM ', '12345678@qq.com'],
    ['1234', '1234'],
    ['1234567890123', '1234567890123'],
    ['1234567890123.com', '1234567890123.com'],
    ['12345.cn', '12345.cn'],
    ['12345@qq.com', '12345@qq.com'],
    ['  Trainee.One@Example.COM  ', 'trainee.one@example.com'],
    ['１２３４５', '１２３４５'],
  ])('%j becomes %j', (typed, normalised) => {
    expect(normalizeEmail(typed)).toBe(normalised);
  });
});

describe('isValidEmail', () => {
  it.each([
    ['a@b.c', true],
    ['trainee.one@mail.example.com', true],
    ['a@b..c', true],
    ['a@bc', false],
    ['a@.c', false],
    ['a@b.', false],
    ['@b.c', false],
    ['a b@c.d', false],
    ['a@b .c', false],
    ['a@b@c.d', false],
    ['', false],
    ['1234', false],
  ])('%j is %s', (address, valid) => {
    expect(isValidEmail(address)).toBe(valid);
  });

  // A paste of a whole page must not freeze the screen on the press of the button.
  it.each([
    ['dots up to a second "@"', `a@${'.'.repeat(200_000)}@`, false],
    ['dots up to a blank', `a@${'.'.repeat(200_000)} x`, false],
    ['a long host with its dot', `a@${'b'.repeat(200_000)}.c`, true],
  ])('judges a text of some hundred thousand characters (%s) at once', (_case, text, valid) => {
    expect(isValidEmail(text)).toBe(valid);
  });

  it('judges the normalised text, so a bare number passes and four digits do not', () => {
    expect(isValidEmail(normalizeEmail(' 12345 '))).toBe(true);
    expect(isValidEmail(normalizeEmail('1234'))).toBe(false);
  });
});
