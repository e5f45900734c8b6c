// Closes a popover (menu, calendar, settings) when the pointer goes down anywhere outside it and
// its trigger. Listens in the capture phase, so a press that another element swallows still counts.

import { useEffect, useRef, type RefObject } from 'react';

export function useOutsidePress(
  inside: readonly RefObject<Element | null>[],
  active: boolean,
  onOutside: () => void,
): void {
  const latest = useRef({ inside, onOutside });
  latest.current = { inside, onOutside };

  useEffect(() => {
    if (!active) return undefined;
    const onPointerDown = (event: PointerEvent) => {
      const target = event.target;
      if (!(target instanceof Node)) return;
      if (latest.current.inside.some((ref) => ref.current?.contains(target))) return;
      latest.current.onOutside();
    };
    document.addEventListener('pointerdown', onPointerDown, true);
    return () => document.removeEventListener('pointerdown', onPointerDown, true);
  }, [active]);
}
