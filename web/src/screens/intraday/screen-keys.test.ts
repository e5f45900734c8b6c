// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { keyCommandOf } from './screen-keys';

const input = document.createElement('input');
const button = document.createElement('button');

describe('the screen keys', () => {
  it.each([
    ['Space', ' ', button, true, 'step'],
    ['Space', ' ', button, false, null],
    ['Space', ' ', input, true, null],
    ['KeyB', 'b', null, false, 'buy'],
    ['KeyB', 'B', button, true, 'buy'],
    ['KeyS', 'S', null, true, 'sell'],
    ['KeyS', 's', input, true, null],
    ['KeyP', 'p', null, true, null],
    ['Enter', 'Enter', null, true, null],
  ])('%s (%j) aimed at %o, active %s: %s', (code, key, target, active, command) => {
    expect(keyCommandOf({ code, key, target }, active)).toBe(command);
  });
});
