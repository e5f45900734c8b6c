import { describe, expect, it } from 'vitest';
import { DEFAULT_API_BASE, resolveApiBase } from './api-base.js';

describe('resolveApiBase', () => {
  it.each([
    [undefined, DEFAULT_API_BASE],
    ['  ', DEFAULT_API_BASE],
    ['https://train.example.com/', 'https://train.example.com'],
    ['http://localhost:9000', 'http://localhost:9000'],
    ['http://127.0.0.2:8650/', 'http://127.0.0.2:8650'],
    ['http://[::1]:8650', 'http://[::1]:8650'],
  ])('accepts %j as %s', (raw, expected) => {
    expect(resolveApiBase(raw)).toBe(expected);
  });

  it.each(['http://train.example.com', 'http://10.0.0.5:8650', 'ftp://127.0.0.1', 'not a url'])(
    'refuses %s',
    (raw) => {
      expect(() => resolveApiBase(raw)).toThrow(/KOBREL_API_BASE/);
    },
  );
});
