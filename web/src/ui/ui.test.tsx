// @vitest-environment jsdom
import { act, fireEvent, render, renderHook } from '@testing-library/react';
import { useRef, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { ModalBackdrop } from './modal-backdrop';
import { NumberField } from './number-field';
import { useOutsidePress } from './use-outside-press';
import { useToast } from './use-toast';

describe('useToast', () => {
  it('gives a new message its whole time and never lets the older timer clear it', () => {
    vi.useFakeTimers();
    const { result } = renderHook(() => useToast(1800));
    act(() => result.current.show('第一条'));
    act(() => vi.advanceTimersByTime(1500));
    act(() => result.current.show('第二条'));
    act(() => vi.advanceTimersByTime(1000));
    expect(result.current.text).toBe('第二条');
    act(() => vi.advanceTimersByTime(800));
    expect(result.current.text).toBe('');
  });
});

function Popover({ onOutside }: { onOutside: () => void }) {
  const inside = useRef<HTMLDivElement>(null);
  const trigger = useRef<HTMLButtonElement>(null);
  useOutsidePress([inside, trigger], true, onOutside);
  return (
    <div>
      <button ref={trigger}>trigger</button>
      <div ref={inside}>
        <span>inside</span>
      </div>
      <p>outside</p>
    </div>
  );
}

describe('useOutsidePress', () => {
  it('answers a press outside the popover and its trigger only, even when something swallows it', () => {
    const onOutside = vi.fn();
    const { getByText } = render(<Popover onOutside={onOutside} />);
    fireEvent.pointerDown(getByText('inside'));
    fireEvent.pointerDown(getByText('trigger'));
    expect(onOutside).not.toHaveBeenCalled();
    const outside = getByText('outside');
    outside.addEventListener('pointerdown', (event) => event.stopPropagation());
    fireEvent.pointerDown(outside);
    expect(onOutside).toHaveBeenCalledTimes(1);
  });
});

describe('NumberField', () => {
  function Clamped({ onReport }: { onReport?: (value: number) => void }) {
    const [value, setValue] = useState(300);
    const report = (next: number) => {
      onReport?.(next);
      setValue(next);
    };
    return (
      <NumberField
        aria-label="days"
        value={value}
        onValueChange={report}
        normalize={(v) => Math.min(1000, Math.max(20, v))}
      />
    );
  }

  function field() {
    const reports: number[] = [];
    const { getByLabelText } = render(<Clamped onReport={(value) => reports.push(value)} />);
    const input = getByLabelText('days') as HTMLInputElement;
    input.focus();
    return { input, reports };
  }

  it.each([
    ['5', 20, '20'],
    ['', 20, '20'],
    ['5000', 1000, '1000'],
    ['450', 450, '450'],
  ])(
    'typing %j holds the text, reports %j and shows %j once the field is left',
    (typed, reported, shown) => {
      const { input, reports } = field();
      fireEvent.change(input, { target: { value: typed } });
      expect([input.value, reports.at(-1)]).toEqual([typed, reported]);
      fireEvent.blur(input);
      expect(input.value).toBe(shown);
    },
  );

  it('can be cleared and typed again: the bound does not come back between keystrokes', () => {
    const { input, reports } = field();
    for (const text of ['', '5', '50']) fireEvent.change(input, { target: { value: text } });
    expect(input.value).toBe('50');
    expect(reports).toEqual([20, 20, 50]);
  });

  it('settles on Enter and keeps the focus', () => {
    const { input } = field();
    fireEvent.change(input, { target: { value: '7' } });
    fireEvent.keyDown(input, { key: 'Enter' });
    expect(input.value).toBe('20');
    expect(document.activeElement).toBe(input);
  });

  it('shows a value set from elsewhere while it holds a text', () => {
    function Reset() {
      const [value, setValue] = useState(300);
      return (
        <>
          <NumberField aria-label="days" value={value} onValueChange={setValue} />
          <button type="button" onClick={() => setValue(100)}>
            reset
          </button>
        </>
      );
    }
    const { getByLabelText, getByText } = render(<Reset />);
    const input = getByLabelText('days') as HTMLInputElement;
    fireEvent.change(input, { target: { value: '12' } });
    fireEvent.click(getByText('reset'));
    expect(input.value).toBe('100');
  });
});

describe('ModalBackdrop', () => {
  function Screen({ open }: { open: boolean }) {
    return (
      <>
        <button type="button">开始训练</button>
        {open && (
          <ModalBackdrop>
            <section role="dialog" aria-modal="true">
              <input aria-label="训练天数" />
              <button type="button" disabled>
                不可用
              </button>
              <button type="button">确定</button>
            </section>
          </ModalBackdrop>
        )}
      </>
    );
  }
  const tab = (shiftKey = false) => {
    const event = new KeyboardEvent('keydown', {
      key: 'Tab',
      shiftKey,
      bubbles: true,
      cancelable: true,
    });
    (document.activeElement ?? document.body).dispatchEvent(event);
    return event.defaultPrevented;
  };

  it('keeps Tab and Shift+Tab among the dialog’s controls, and takes them in from behind it', () => {
    const { getByRole, getByLabelText, rerender } = render(<Screen open={false} />);
    const behind = getByRole('button', { name: '开始训练' });
    behind.focus();
    expect(tab()).toBe(false);
    rerender(<Screen open />);
    const field = getByLabelText('训练天数');
    const confirm = getByRole('button', { name: '确定' });
    // From the control that opened it, into the dialog.
    expect(tab()).toBe(true);
    expect(document.activeElement).toBe(field);
    // From its last control round to its first, and back.
    confirm.focus();
    expect(tab()).toBe(true);
    expect(document.activeElement).toBe(field);
    expect(tab(true)).toBe(true);
    expect(document.activeElement).toBe(confirm);
    // Between its own controls the browser moves the focus as usual.
    field.focus();
    expect(tab()).toBe(false);
    behind.focus();
    expect(tab(true)).toBe(true);
    expect(document.activeElement).toBe(confirm);
  });
});
