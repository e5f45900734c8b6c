// A focused button takes each repeat of a held Enter as another click. A button whose click cannot
// be taken back, or that flips a switch, gets this as its key handler so a held key acts once per
// press. Space needs none: the screen keys keep it from pressing buttons at all.

import type { KeyboardEvent } from 'react';

export function pressOnce(event: KeyboardEvent): void {
  if (event.repeat && event.key === 'Enter') event.preventDefault();
}
