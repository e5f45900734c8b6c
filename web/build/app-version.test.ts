import { describe, expect, it } from 'vitest';
import { checkedAppVersion } from './app-version.js';

describe('the application version', () => {
  it.each(['0.1.0', '10.20.30'])('accepts %s', (text) => expect(checkedAppVersion(text)).toBe(text));

  it.each([undefined, '', '0.1', 'v0.1.0', '0.1.0-beta', ' 0.1.0'])('refuses %j, which the host could not report', (value) => {
    expect(() => checkedAppVersion(value)).toThrow(/major\.minor\.patch/);
  });
});
