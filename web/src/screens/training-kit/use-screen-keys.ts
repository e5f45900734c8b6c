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
    // A held Space steps on its repeats only when its press began on this screen: a press that
    // opened the screen (Space on a dashboard record) or began in another window would otherwise
    // step a training the moment it shows, once per repeat, before the trainee has seen it.
    let spaceBegunHere = false;
    const onKeyDown = (event: KeyboardEvent) => {
      if (isScreenSpace(event)) event.preventDefault();
      if (event.code === 'Space') {
        if (!event.repeat) spaceBegunHere = true;
        else if (!spaceBegunHere) return;
      }
      const { letters, canStep, onCommand } = latest.current;
      const command = keyCommand(event, letters, canStep);
      if (command !== null) onCommand(command);
    };
    // A focused button takes Space as a press when the key comes up: suppressed there too, so
    // Space neither presses a button nor steps twice.
    const onKeyUp = (event: KeyboardEvent) => {
      if (isScreenSpace(event)) event.preventDefault();
      if (event.code === 'Space') spaceBegunHere = false;
    };
    // A key let go while another window has the focus sends no key-up here: the press is over for
    // this screen all the same, or a Space held down over there would step on its repeats once the
    // focus came back.
    const onBlur = () => {
      spaceBegunHere = false;
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    window.addEventListener('blur', onBlur);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
      window.removeEventListener('blur', onBlur);
    };
  }, []);
}
