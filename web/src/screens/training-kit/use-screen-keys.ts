// A training screen's keys on the whole window while it is shown.

import { useEffect, useRef } from 'react';
import { isScreenSpace, keyCommand, type LetterTable, type ScreenKeyCommand } from './screen-keys';

export interface ScreenKeys {
  letters: LetterTable;
  canStep: boolean;
  onCommand: (command: ScreenKeyCommand) => void;
}

/** One listener for the screen's life; it always acts on the latest state and handlers. */
export function useScreenKeys(keys: ScreenKeys): void {
  const latest = useRef(keys);
  latest.current = keys;

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      if (isScreenSpace(event)) event.preventDefault();
      const { letters, canStep, onCommand } = latest.current;
      const command = keyCommand(event, letters, canStep);
      if (command !== null) onCommand(command);
    };
    // A focused button takes Space as a press when the key comes up: suppressed there too, so
    // Space neither presses a button nor steps twice.
    const onKeyUp = (event: KeyboardEvent) => {
      if (isScreenSpace(event)) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
    };
  }, []);
}
