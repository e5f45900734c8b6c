// The screen's keys, anywhere in the window except in an input field: Space steps (only while the
// day is active, and then the page never scrolls or presses a focused button as well), B and S
// choose the order side.

import { useEffect, useRef } from 'react';

export type KeyCommand = 'step' | 'buy' | 'sell';

export interface KeyPress {
  code: string;
  key: string;
  target: EventTarget | null;
}

function isInputField(target: EventTarget | null): boolean {
  return typeof Element !== 'undefined' && target instanceof Element && target.tagName === 'INPUT';
}

export function keyCommandOf(press: KeyPress, active: boolean): KeyCommand | null {
  if (isInputField(press.target)) return null;
  if (press.code === 'Space') return active ? 'step' : null;
  const key = press.key.toLowerCase();
  if (key === 'b') return 'buy';
  if (key === 's') return 'sell';
  return null;
}

export interface KeyHandlers {
  active: boolean;
  onStep: () => void;
  onSide: (side: 'BUY' | 'SELL') => void;
}

/** Installs one window listener for the screen's life; it always acts on the latest handlers. */
export function useScreenKeys(handlers: KeyHandlers): void {
  const latest = useRef(handlers);
  latest.current = handlers;
  useEffect(() => {
    const onKeyDown = (event: KeyboardEvent) => {
      const { active, onStep, onSide } = latest.current;
      const command = keyCommandOf(event, active);
      if (command === 'step') {
        event.preventDefault();
        onStep();
      } else if (command === 'buy') {
        onSide('BUY');
      } else if (command === 'sell') {
        onSide('SELL');
      }
    };
    window.addEventListener('keydown', onKeyDown);
    return () => window.removeEventListener('keydown', onKeyDown);
  }, []);
}
