// The training screens' keys, decided from the press alone. Both screens follow one rule: a press
// aimed at an input field is the field's; Space, told by its physical key, steps on every press,
// a held key's repeats included (of a press begun on the screen: use-screen-keys.ts); a letter acts
// once per press, so a held P flips autoplay once;
// letters held with a modifier stay the browser's shortcuts.

export type ScreenKeyCommand = 'step' | 'autoplay' | 'buy' | 'sell' | 'cursor';

/** The letters a screen answers, by their lower-case key. */
export type LetterTable = Readonly<Partial<Record<string, Exclude<ScreenKeyCommand, 'step'>>>>;

export interface KeyPress {
  code: string;
  key: string;
  ctrlKey?: boolean;
  metaKey?: boolean;
  altKey?: boolean;
  /** The key is held down and this press is one of its automatic repeats. */
  repeat?: boolean;
  target: EventTarget | null;
}

/** Any kind of input (number, colour, check box): its keys are its own. */
export function isInputTarget(target: EventTarget | null): boolean {
  return typeof Element !== 'undefined' && target instanceof Element && target.tagName === 'INPUT';
}

/** Space outside an input field never scrolls the page or presses a focused button. */
export function isScreenSpace(press: Pick<KeyPress, 'code' | 'target'>): boolean {
  return press.code === 'Space' && !isInputTarget(press.target);
}

/** The command of a key press, or null. `canStep` is false once the session can no longer step. */
export function keyCommand(
  press: KeyPress,
  letters: LetterTable,
  canStep: boolean,
): ScreenKeyCommand | null {
  if (isInputTarget(press.target)) return null;
  if (press.code === 'Space') return canStep ? 'step' : null;
  if (press.ctrlKey === true || press.metaKey === true || press.altKey === true) return null;
  if (press.repeat === true) return null;
  return letters[press.key.toLowerCase()] ?? null;
}
