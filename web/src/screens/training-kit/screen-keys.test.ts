// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { isScreenSpace, keyCommand, type KeyPress, type LetterTable } from './screen-keys';

const input = document.createElement('input');
const checkbox = Object.assign(document.createElement('input'), { type: 'checkbox' });
const button = document.createElement('button');

const daily: LetterTable = { p: 'autoplay', b: 'buy', s: 'sell', v: 'cursor' };
const intraday: LetterTable = { b: 'buy', s: 'sell' };

function press(code: string, key: string, extra: Partial<KeyPress> = {}): KeyPress {
  return { code, key, target: button, ...extra };
}

describe('screen keys', () => {
  it.each<[string, KeyPress, LetterTable, boolean, string | null]>([
    ['Space steps', press('Space', ' '), daily, true, 'step'],
    [
      'Space by its physical key, whatever the layout says',
      press('Space', 'Unidentified'),
      intraday,
      true,
      'step',
    ],
    ['Space does nothing once the session cannot step', press('Space', ' '), daily, false, null],
    ['P flips autoplay, also once completed', press('KeyP', 'P'), daily, false, 'autoplay'],
    [
      'a held P flips autoplay on its first press only',
      press('KeyP', 'p', { repeat: true }),
      daily,
      true,
      null,
    ],
    ['P means nothing where the screen has no such key', press('KeyP', 'p'), intraday, true, null],
    ['b selects buying', press('KeyB', 'b'), intraday, false, 'buy'],
    ['S selects selling', press('KeyS', 'S'), daily, true, 'sell'],
    ['v returns to the cursor', press('KeyV', 'v'), daily, true, 'cursor'],
    [
      'a key typed into a number field is the field’s',
      press('Space', ' ', { target: input }),
      daily,
      true,
      null,
    ],
    [
      'a letter on a check box is the box’s',
      press('KeyB', 'b', { target: checkbox }),
      intraday,
      true,
      null,
    ],
    [
      'a browser shortcut stays the browser’s',
      press('KeyS', 's', { ctrlKey: true }),
      daily,
      true,
      null,
    ],
    ['other keys do nothing', press('Enter', 'Enter'), daily, true, null],
  ])('%s', (_name, event, letters, canStep, command) => {
    expect(keyCommand(event, letters, canStep)).toBe(command);
  });

  it('keeps Space from the page everywhere but in an input field', () => {
    expect(isScreenSpace({ code: 'Space', target: button })).toBe(true);
    expect(isScreenSpace({ code: 'Space', target: window })).toBe(true);
    expect(isScreenSpace({ code: 'Space', target: checkbox })).toBe(false);
    expect(isScreenSpace({ code: 'Enter', target: button })).toBe(false);
  });
});
