// The daily screen's keys, decided from the press alone.

export type ScreenKeyCommand = 'step' | 'autoplay' | 'buy' | 'sell' | 'cursor';

export interface KeyPress {
  code: string;
  key: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  altKey?: boolean;
  repeat?: boolean;
  target: EventTarget | null;
}

/** A press aimed at a field the trainee types into. */
export function isTypingTarget(target: EventTarget | null): boolean {
  if (typeof HTMLElement === 'undefined' || !(target instanceof HTMLElement)) return false;
  return target.tagName === 'INPUT' || target.tagName === 'TEXTAREA' || target.tagName === 'SELECT' || target.isContentEditable;
}

const letters: Readonly<Record<string, ScreenKeyCommand>> = { p: 'autoplay', b: 'buy', s: 'sell', v: 'cursor' };

/**
 * The command of a key press, or null. Space is told by its physical key; a held key steps once,
 * and letters held with a modifier stay the browser's shortcuts.
 */
export function keyCommand(press: KeyPress, completed: boolean): ScreenKeyCommand | null {
  if (isTypingTarget(press.target)) return null;
  if (press.code === 'Space') return completed || press.repeat === true ? null : 'step';
  if (press.ctrlKey === true || press.metaKey === true || press.altKey === true) return null;
  return letters[press.key.toLowerCase()] ?? null;
}
