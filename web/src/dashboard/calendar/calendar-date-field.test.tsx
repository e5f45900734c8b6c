// @vitest-environment jsdom
import { cleanup, fireEvent, render, screen } from '@testing-library/react';
import { useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { CalendarDateField } from './calendar-date-field';

function field(props: Partial<Parameters<typeof CalendarDateField>[0]> = {}) {
  const onChange = vi.fn();
  const view = render(
    <div>
      <p>elsewhere</p>
      <CalendarDateField
        label="开始"
        value="2024-03-05"
        min="2020-01-15"
        max="2024-08-20"
        onChange={onChange}
        {...props}
      />
    </div>,
  );
  const trigger = view.container.querySelector<HTMLButtonElement>('button.calendar-date-trigger');
  if (!trigger) throw new Error('no trigger');
  return {
    ...view,
    onChange,
    trigger,
    popover: () => view.container.querySelector('.calendar-popover'),
  };
}

const enabledDays = (container: HTMLElement) =>
  Array.from(
    container.querySelectorAll<HTMLButtonElement>('.calendar-day-grid button:not(:disabled)'),
  ).map((b) => b.textContent);

describe('CalendarDateField', () => {
  it('shows a value outside the bounds as the bound, without changing it', () => {
    const before = field({ value: '2019-06-01' });
    expect(before.trigger.textContent).toBe('2020年01月15日');
    cleanup();
    const after = field({ value: '2025-01-01' });
    expect(after.trigger.textContent).toBe('2024年08月20日');
    expect(after.onChange).not.toHaveBeenCalled();
  });

  it('opens on the month of the shown date, marks it and hands out the chosen day', () => {
    const { trigger, container, onChange, popover } = field();
    fireEvent.click(trigger);
    expect((screen.getByLabelText('开始年份') as HTMLSelectElement).value).toBe('2024');
    expect((screen.getByLabelText('开始月份') as HTMLSelectElement).value).toBe('3');
    expect(container.querySelector('.calendar-day-grid button.selected')?.textContent).toBe('5');
    // March 2024 starts on a Friday: four blanks before day 1, and its 31 days fill the fifth week.
    expect(container.querySelectorAll('.calendar-day-grid > span')).toHaveLength(4);
    fireEvent.click(screen.getByRole('button', { name: '18' }));
    expect(onChange).toHaveBeenCalledWith('2024-03-18');
    expect(popover()).toBeNull();
  });

  it('with both bounds in one month disables both arrows and the days outside', () => {
    const { trigger, container } = field({ value: '', min: '2024-02-10', max: '2024-02-12' });
    fireEvent.click(trigger);
    expect(screen.getByRole('button', { name: '上个月' })).toHaveProperty('disabled', true);
    expect(screen.getByRole('button', { name: '下个月' })).toHaveProperty('disabled', true);
    expect(enabledDays(container)).toEqual(['10', '11', '12']);
  });

  it('walks months with the arrows up to the bounds and moves a month beyond them to the bound', () => {
    const { trigger } = field({ value: '2024-07-01' });
    fireEvent.click(trigger);
    const next = screen.getByRole('button', { name: '下个月' });
    fireEvent.click(next);
    expect((screen.getByLabelText('开始月份') as HTMLSelectElement).value).toBe('8');
    expect(next).toHaveProperty('disabled', true);
    fireEvent.change(screen.getByLabelText('开始年份'), { target: { value: '2020' } });
    expect((screen.getByLabelText('开始月份') as HTMLSelectElement).value).toBe('8');
    fireEvent.change(screen.getByLabelText('开始月份'), { target: { value: '1' } });
    expect(screen.getByRole('button', { name: '上个月' })).toHaveProperty('disabled', true);
    // December 2019 lies before the lower bound: the view stays at January 2020.
    fireEvent.click(screen.getByRole('button', { name: '上个月' }));
    expect((screen.getByLabelText('开始年份') as HTMLSelectElement).value).toBe('2020');
  });

  it('offers only the years of the bounds and moves to the bound month when a month outside is chosen', () => {
    const { trigger } = field({ value: '2024-05-05' });
    fireEvent.click(trigger);
    const years = Array.from((screen.getByLabelText('开始年份') as HTMLSelectElement).options).map(
      (o) => o.textContent,
    );
    expect(years).toEqual(['2020年', '2021年', '2022年', '2023年', '2024年']);
    fireEvent.change(screen.getByLabelText('开始月份'), { target: { value: '11' } });
    expect((screen.getByLabelText('开始月份') as HTMLSelectElement).value).toBe('8');
  });

  it('"今天" chooses today clamped into the bounds', () => {
    vi.useFakeTimers({ toFake: ['Date'] });
    vi.setSystemTime(new Date('2026-12-15T20:00:00Z'));
    const { trigger, onChange, popover } = field();
    fireEvent.click(trigger);
    fireEvent.click(screen.getByRole('button', { name: '今天' }));
    expect(onChange).toHaveBeenCalledWith('2024-08-20');
    expect(popover()).toBeNull();

    cleanup();
    const open = field({ max: '2030-01-01' });
    fireEvent.click(open.trigger);
    fireEvent.click(screen.getByRole('button', { name: '今天' }));
    expect(open.onChange).toHaveBeenCalledWith('2026-12-15');
  });

  it('closes on "完成", Escape, a second press of the trigger and a press outside, but not on a press inside', () => {
    const { trigger, popover, onChange, getByText } = field();
    const reopen = () => {
      fireEvent.click(trigger);
      expect(popover()).not.toBeNull();
    };
    reopen();
    fireEvent.click(screen.getByRole('button', { name: '完成' }));
    expect(popover()).toBeNull();
    reopen();
    fireEvent.keyDown(document, { key: 'Escape' });
    expect(popover()).toBeNull();
    reopen();
    fireEvent.click(trigger);
    expect(popover()).toBeNull();
    reopen();
    fireEvent.pointerDown(screen.getByLabelText('开始年份'));
    expect(popover()).not.toBeNull();
    fireEvent.pointerDown(getByText('elsewhere'));
    expect(popover()).toBeNull();
    expect(onChange).not.toHaveBeenCalled();
  });

  it('follows a new value to its month', () => {
    function Controlled() {
      const [value, setValue] = useState('2024-03-05');
      return (
        <>
          <button onClick={() => setValue('2021-11-11')}>jump</button>
          <CalendarDateField
            label="结束"
            value={value}
            min="2020-01-01"
            max="2024-12-31"
            onChange={setValue}
          />
        </>
      );
    }
    const { container } = render(<Controlled />);
    fireEvent.click(container.querySelector('.calendar-date-trigger') as HTMLElement);
    fireEvent.click(screen.getByRole('button', { name: 'jump' }));
    expect((screen.getByLabelText('结束年份') as HTMLSelectElement).value).toBe('2021');
    expect((screen.getByLabelText('结束月份') as HTMLSelectElement).value).toBe('11');
    expect(container.querySelector('.calendar-date-trigger')?.textContent).toBe('2021年11月11日');
  });
});
