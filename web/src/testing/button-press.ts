// A key press on a focused button as a browser takes it: Enter clicks the button on its key-down,
// each repeat of a held key included, unless the key-down is cancelled. jsdom clicks nothing.

import { act, fireEvent } from '@testing-library/react';

export function pressEnterOn(button: Element, { repeat = false } = {}): void {
  act(() => {
    if (fireEvent.keyDown(button, { code: 'Enter', key: 'Enter', repeat })) fireEvent.click(button);
  });
}

/** One press of Enter held through `repeats` repeats. */
export function holdEnterOn(button: Element, repeats = 3): void {
  pressEnterOn(button);
  for (let n = 0; n < repeats; n++) pressEnterOn(button, { repeat: true });
}
