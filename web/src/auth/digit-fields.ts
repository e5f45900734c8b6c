// The phone and code fields hold digits only; these are their checks.

/** Every non-digit removed, then cut to `limit` characters when one is given. */
export function digitsOnly(text: string, limit?: number): string {
  const digits = text.replace(/\D/g, '');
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
