import { useEffect, useRef } from 'react';

/**
 * Hands the remembered password to `fill` once the store has answered, unless the screen has closed
 * by then. Whether the field may still take it is `fill`'s decision.
 */
export function useRememberedPassword(open: () => Promise<string | null>, fill: (password: string) => void): void {
  // Kept across the development double mount: the legacy key is read and removed only once.
  const opening = useRef<Promise<string | null> | null>(null);
  const latestFill = useRef(fill);
  latestFill.current = fill;

  useEffect(() => {
    let live = true;
    opening.current ??= open();
    opening.current.then(
      (password) => {
        if (live && password !== null) latestFill.current(password);
      },
      () => undefined,
    );
    return () => {
      live = false;
    };
  }, [open]);
}
