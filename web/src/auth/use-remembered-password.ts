import { useEffect, useRef } from 'react';
import type { OpenedPassword } from './remembered-sign-in';

/**
 * Hands what the store answered when the screen opened to `answer`, unless the screen has closed by
 * then. What the screen does with it (fill the field, say the password was not remembered) is
 * `answer`'s decision.
 */
export function useRememberedPassword(
  open: () => Promise<OpenedPassword>,
  answer: (opened: OpenedPassword) => void,
): void {
  // Kept across the development double mount: the legacy key is read and removed only once.
  const opening = useRef<Promise<OpenedPassword> | null>(null);
  const latestAnswer = useRef(answer);
  latestAnswer.current = answer;

  useEffect(() => {
    let live = true;
    opening.current ??= open();
    opening.current.then(
      (opened) => {
        if (live) latestAnswer.current(opened);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [open]);
}
