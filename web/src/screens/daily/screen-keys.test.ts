// @vitest-environment jsdom
import { describe, expect, it } from 'vitest';
import { keyCommand, type KeyPress } from './screen-keys';

const input = document.createElement('input');
const checkbox = Object.assign(document.createElement('input'), { type: 'checkbox' });
const button = document.createElement('button');

function press(code: string, key: string, extra: Partial<KeyPress> = {}): KeyPress {
  return { code, key, target: button, ...extra };
}

describe('screen keys', () => {
  it.each<[string, KeyPress, boolean, string | null]>([
    ['Space steps', press('Space', ' '), false, 'step'],
    ['Space by its physical key, whatever the layout says', press('Space', 'Unidentified'), false, 'step'],
    ['Space does nothing once completed', press('Space', ' '), true, null],
    ['a held Space steps once', press('Space', ' ', { repeat: true }), false, null],
    ['P flips autoplay, also once completed', press('KeyP', 'P'), true, 'autoplay'],
    ['b selects buying', press('KeyB', 'b'), false, 'buy'],
    ['S selects selling', press('KeyS', 'S'), false, 'sell'],
    ['v returns to the cursor', press('KeyV', 'v'), false, 'cursor'],
    ['a key typed into a number field is the field’s', press('Space', ' ', { target: input }), false, null],
    ['a letter on a check box is the box’s', press('KeyB', 'b', { target: checkbox }), false, null],
    ['a browser shortcut stays the browser’s', press('KeyS', 's', { ctrlKey: true }), false, null],
    ['other keys do nothing', press('KeyX', 'x'), false, null],
  ])('%s', (_name, event, completed, command) => {
    expect(keyCommand(event, completed)).toBe(command);
  });
});
