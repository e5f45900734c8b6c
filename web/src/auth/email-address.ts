// What the e-mail field accepts: a bare QQ-style number is completed with the default mail domain,
// and anything else must at least look like name@host.tld before it is sent.

import { defaultMailDomain } from '../app-constants';

const bareNumber = /^(\d{5,12})(?:\.com)?$/;
const blank = /\s/;

/** Trimmed and lower-cased; 5 to 12 digits, with or without ".com", get the default mail domain. */
export function normalizeEmail(text: string): string {
  const value = text.trim().toLowerCase();
  const number = bareNumber.exec(value);
  return number ? `${number[1]}@${defaultMailDomain}` : value;
}

/** Something, "@", something, ".", something, none of it blank or "@"; nothing else is checked. */
export function isValidEmail(text: string): boolean {
  // Judged by position rather than by one pattern: a pattern that looks for the dot backtracks
  // over every dot of the host, which takes seconds on a long pasted text.
  if (blank.test(text)) return false;
  const at = text.indexOf('@');
  if (at < 1 || text.includes('@', at + 1)) return false;
  const host = text.slice(at + 1);
  return host.slice(1, -1).includes('.');
}
