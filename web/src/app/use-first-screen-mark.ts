// Reports, once per page, the first screen a user can use (anything but the loading screen) once
// the frame that shows it has painted, and then starts what was kept out of its way.

import { useLayoutEffect, useRef } from 'react';
import { reportFirstScreen } from '../host/first-screen-notice';
import type { ScreenRoute } from './screen-route';

/** Runs `then` after the next frame has been painted: a frame callback runs just before its paint. */
export function afterNextPaint(then: () => void): void {
  requestAnimationFrame(() => setTimeout(then, 0));
}

export function useFirstScreenMark(
  screen: ScreenRoute['screen'],
  afterwards: () => void,
  report: (screen: string) => void = reportFirstScreen,
): void {
  const reported = useRef(false);
  // In the commit itself, before the frame that shows the screen: its frame callback runs just
  // before that frame's paint. A passive effect may run only once that frame has painted, and
  // waiting for a frame from there reports one frame late.
  useLayoutEffect(() => {
    if (screen === 'loading' || reported.current) return;
    reported.current = true;
    afterNextPaint(() => {
      report(screen);
      afterwards();
    });
  }, [screen, afterwards, report]);
}
