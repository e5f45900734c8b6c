// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { installPageInputRules } from './page-input-rules';

let uninstall: (() => void) | undefined;
afterEach(() => {
  uninstall?.();
  document.body.innerHTML = '';
});

function pointerDown(button: number): Event {
  // jsdom has no PointerEvent constructor; a MouseEvent of that type carries `button` the same way.
  return new MouseEvent('pointerdown', { button, bubbles: true, cancelable: true });
}

describe('page input rules', () => {
  it('opens no context menu anywhere, text fields included', () => {
    uninstall = installPageInputRules();
    document.body.innerHTML = '<input />';
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true });
    document.querySelector('input')?.dispatchEvent(event);
    expect(event.defaultPrevented).toBe(true);
  });

  it.each([
    [2, true],
    [0, false],
    [1, false],
  ])('button %i reaches other listeners: %s', (button, swallowed) => {
    uninstall = installPageInputRules();
    document.body.innerHTML = '<input />';
    const seenOnDocument = vi.fn();
    const seenOnInput = vi.fn();
    document.addEventListener('pointerdown', seenOnDocument, { capture: true });
    document.querySelector('input')?.addEventListener('pointerdown', seenOnInput);
    const event = pointerDown(button);
    document.querySelector('input')?.dispatchEvent(event);
    document.removeEventListener('pointerdown', seenOnDocument, { capture: true });
    expect(event.defaultPrevented).toBe(swallowed);
    expect(seenOnDocument).toHaveBeenCalledTimes(swallowed ? 0 : 1);
    expect(seenOnInput).toHaveBeenCalledTimes(swallowed ? 0 : 1);
  });
});
