// The screen's keys on the whole window while it is shown.

import { useEffect, useRef } from 'react';
import { isTypingTarget, keyCommand, type ScreenKeyCommand } from './screen-keys';

export function useScreenKeys(completed: boolean, run: (command: ScreenKeyCommand) => void): void {
  const latest = useRef({ completed, run });
  latest.current = { completed, run };

  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      // Space never scrolls or presses a focused button here, even when it does not step.
      if (event.code === 'Space' && !isTypingTarget(event.target)) event.preventDefault();
      const command = keyCommand(event, latest.current.completed);
      if (command !== null) latest.current.run(command);
    };
    // A button with the focus would take Space as a press on release: that would step twice.
    const onKeyUp = (event: KeyboardEvent) => {
      if (event.code === 'Space' && !isTypingTarget(event.target)) event.preventDefault();
    };
    window.addEventListener('keydown', onKeyDown);
    window.addEventListener('keyup', onKeyUp);
    return () => {
      window.removeEventListener('keydown', onKeyDown);
      window.removeEventListener('keyup', onKeyUp);
    };
  }, []);
}
