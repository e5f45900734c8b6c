// The phone and code fields hold digits only; these are their checks.

const fullWidthDigit = /[\uff10-\uff19]/g;
const fullWidthZero = 0xff10;

/**
 * Every non-digit removed, then cut to `limit` characters when one is given. Full-width digits,
 * which a Chinese input method types in its full-width mode, count as the digits they show.
 */
export function digitsOnly(text: string, limit?: number): string {
  const digits = text
    .replace(fullWidthDigit, (digit) => String(digit.charCodeAt(0) - fullWidthZero))
    .replace(/\D/g, '');
  return limit === undefined ? digits : digits.slice(0, limit);
}

/** A mainland mobile number: "1" and ten more digits. */
export function isPhoneNumber(digits: string): boolean {
  return /^1\d{10}$/.test(digits);
}

export function isSixDigitCode(text: string): boolean {
  return /^\d{6}$/.test(text);
}

export const phoneLength = 11;
export const codeLength = 6;

/**
 * A paste into a digit field: the pasted text takes the place of the selection, then the whole is
 * cut to digits and to `limit`, so the blanks and dashes of a copied number never count.
 */
export function pastedDigits(
  text: string,
  selection: { start: number; end: number },
  pasted: string,
  limit: number,
): string {
  return digitsOnly(text.slice(0, selection.start) + pasted + text.slice(selection.end), limit);
}
