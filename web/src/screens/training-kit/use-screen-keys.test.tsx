// @vitest-environment jsdom
import { fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ScreenKeyCommand } from './screen-keys';
import { useScreenKeys } from './use-screen-keys';

function Keys({
  canStep,
  onCommand,
}: {
  canStep: boolean;
  onCommand: (command: ScreenKeyCommand) => void;
}) {
  useScreenKeys({ letters: { b: 'buy' }, canStep, onCommand });
  return <button type="button">结束今日</button>;
}

function dispatch(type: 'keydown' | 'keyup', target: EventTarget, init: KeyboardEventInit = {}) {
  const event = new KeyboardEvent(type, {
    code: 'Space',
    key: ' ',
    bubbles: true,
    cancelable: true,
    ...init,
  });
  target.dispatchEvent(event);
  return event;
}

describe('the screen keys on the window', () => {
  it('steps on every press of Space, a held key’s repeats included', () => {
    const onCommand = vi.fn();
    render(<Keys canStep onCommand={onCommand} />);
    dispatch('keydown', window);
    dispatch('keydown', window, { repeat: true });
    dispatch('keydown', window, { repeat: true });
    expect(onCommand.mock.calls).toEqual([['step'], ['step'], ['step']]);
  });

  it('takes no repeats of a Space press that began before the screen, until Space is pressed anew', () => {
    const onCommand = vi.fn();
    // Held on a dashboard record, which opened this screen: only its repeats reach it.
    render(<Keys canStep onCommand={onCommand} />);
    expect(dispatch('keydown', window, { repeat: true }).defaultPrevented).toBe(true);
    dispatch('keydown', window, { repeat: true });
    dispatch('keyup', window);
    expect(onCommand).not.toHaveBeenCalled();
    dispatch('keydown', window);
    dispatch('keydown', window, { repeat: true });
    dispatch('keyup', window);
    dispatch('keydown', window, { repeat: true });
    expect(onCommand.mock.calls).toEqual([['step'], ['step']]);
  });

  it('takes no repeats of a Space press once the window lost the focus, until Space is pressed anew', () => {
    const onCommand = vi.fn();
    render(<Keys canStep onCommand={onCommand} />);
    dispatch('keydown', window);
    // Let go in another window: no key-up comes here. Held down there, it comes back repeating.
    fireEvent.blur(window);
    dispatch('keydown', window, { repeat: true });
    dispatch('keydown', window, { repeat: true });
    expect(onCommand.mock.calls).toEqual([['step']]);
    dispatch('keyup', window);
    dispatch('keydown', window);
    dispatch('keydown', window, { repeat: true });
    expect(onCommand.mock.calls).toEqual([['step'], ['step'], ['step']]);
  });

  it.each([true, false])('never lets Space press a focused button (stepping: %s)', (canStep) => {
    const onCommand = vi.fn();
    const { getByRole } = render(<Keys canStep={canStep} onCommand={onCommand} />);
    const button = getByRole('button');
    button.focus();
    expect(dispatch('keydown', button).defaultPrevented).toBe(true);
    expect(dispatch('keyup', button).defaultPrevented).toBe(true);
    expect(onCommand).toHaveBeenCalledTimes(canStep ? 1 : 0);
  });

  it('leaves Space and letters in an input field to the field', () => {
    const onCommand = vi.fn();
    render(<Keys canStep onCommand={onCommand} />);
    const field = document.body.appendChild(document.createElement('input'));
    expect(dispatch('keydown', field).defaultPrevented).toBe(false);
    expect(dispatch('keyup', field).defaultPrevented).toBe(false);
    dispatch('keydown', field, { code: 'KeyB', key: 'b' });
    expect(onCommand).not.toHaveBeenCalled();
    field.remove();
  });
});
