// A message shown for a while at the bottom of a screen. A new message replaces the one showing and
// gets the whole time of its own: the older message's timer never clears a newer text.

import { useCallback, useEffect, useRef, useState } from 'react';

export function useToast(durationMs: number): { text: string; show: (text: string) => void } {
  const [text, setText] = useState('');
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);

  const show = useCallback(
    (next: string) => {
      if (timer.current !== undefined) clearTimeout(timer.current);
      setText(next);
      timer.current = setTimeout(() => {
        timer.current = undefined;
        setText('');
      }, durationMs);
    },
    [durationMs],
  );

  useEffect(
    () => () => {
      if (timer.current !== undefined) clearTimeout(timer.current);
    },
    [],
  );

  return { text, show };
}
