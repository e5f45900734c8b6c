// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { StrictMode, useState } from 'react';
import { describe, expect, it, vi } from 'vitest';
import { defaultTrainingConfig } from '../../engine/daily-config';
import { defaultIntradayConfig } from '../../engine/intraday-config';
import type { IntradayTrainingConfig } from '../../engine/intraday-types';
import { defaultLimitUpConfig } from '../../engine/limit-up-config';
import type { TrainingPreferences } from '../../state/document/app-state';
import { DashboardScreen, type DashboardScreenProps } from '../dashboard-screen';
import { dashboardProps } from '../dashboard-screen.fixtures';
import { blindSession } from '../records/records.fixtures';

vi.mock('../../api/service-api', () => ({ submitFeedback: vi.fn() }));

function renderDashboard(overrides: Partial<DashboardScreenProps> = {}) {
  const props = dashboardProps(overrides);
  const view = render(<DashboardScreen {...props} />);
  return { ...view, props };
}

const pane = (container: HTMLElement) =>
  within(container.querySelector('.setup-pane') as HTMLElement);
const type = (input: HTMLElement, value: string) => fireEvent.change(input, { target: { value } });
/** Types a whole entry and leaves the field, as a trainee does before pressing another control. */
const enter = (input: HTMLElement, value: string) => {
  type(input, value);
  fireEvent.blur(input);
};

describe('the double-blind setup pane', () => {
  it('holds the training days as typed while the field has the focus and clamps them when it is left', () => {
    const { container } = renderDashboard();
    const days = container.querySelector('.setup-pane .field-row input') as HTMLInputElement;
    expect(days.value).toBe('300');
    for (const [typed, shown] of [
      ['0', '20'],
      ['5', '20'],
      ['', '20'],
      ['3', '20'],
      ['5000', '1000'],
      ['450', '450'],
    ]) {
      type(days, typed);
      expect(days.value).toBe(typed);
      fireEvent.blur(days);
      expect(days.value).toBe(shown);
    }
  });

  it('fills a specified range with the available dates and keeps them when going back to random dates', () => {
    const { container, props } = renderDashboard();
    const form = pane(container);
    fireEvent.click(form.getByLabelText('指定日期范围'));
    const triggers = Array.from(
      container.querySelectorAll('.date-range-picker .calendar-date-trigger'),
    ).map((t) => t.textContent);
    expect(triggers).toEqual(['1990年12月19日', '2026年12月15日']);
    expect(container.querySelector('.date-range-picker small')?.textContent).toBe(
      '训练将严格在所选日期范围内进行',
    );
    fireEvent.click(form.getByLabelText('随机日期'));
    fireEvent.click(form.getByRole('button', { name: /开始训练/ }));
    expect(props.onStart).toHaveBeenCalledWith({
      ...defaultTrainingConfig,
      startDate: '1990-12-19',
      endDate: '2026-12-15',
    });
  });

  it('narrows each date field by the other and hands the range picked in the calendar', () => {
    const { container, props } = renderDashboard({
      availableStartDate: '2024-01-01',
      availableEndDate: '2024-03-31',
    });
    fireEvent.click(pane(container).getByLabelText('指定日期范围'));
    const [start, end] = Array.from(
      container.querySelectorAll<HTMLElement>('.date-range-picker .calendar-date-trigger'),
    );
    fireEvent.click(end);
    fireEvent.change(screen.getByLabelText('结束月份'), { target: { value: '2' } });
    fireEvent.click(screen.getByRole('button', { name: '20' }));
    fireEvent.click(start);
    fireEvent.change(screen.getByLabelText('开始月份'), { target: { value: '3' } });
    // The start cannot pass the end: March is beyond it, so February shows, up to the 20th.
    expect((screen.getByLabelText('开始月份') as HTMLSelectElement).value).toBe('2');
    const enabled = Array.from(
      container.querySelectorAll<HTMLButtonElement>('.calendar-day-grid button:not(:disabled)'),
    );
    expect(enabled.at(-1)?.textContent).toBe('20');
    fireEvent.click(screen.getByRole('button', { name: '5' }));
    fireEvent.click(pane(container).getByRole('button', { name: /开始训练/ }));
    expect(props.onStart).toHaveBeenCalledWith(
      expect.objectContaining({
        dateMode: 'specified',
        startDate: '2024-02-05',
        endDate: '2024-02-20',
      }),
    );
  });

  it('selects a specified stock by its text and rewrites it when the field is left', () => {
    const { container, props } = renderDashboard();
    const form = pane(container);
    fireEvent.click(form.getByLabelText('指定股票'));
    const start = form.getByRole('button', { name: /开始训练/ }) as HTMLButtonElement;
    const search = form.getByLabelText('指定股票代码或名称') as HTMLInputElement;
    const note = () => container.querySelector('.setup-pane .instrument-search small');
    expect(search.getAttribute('list')).toBe('training-instruments');
    expect(container.querySelectorAll('#training-instruments option')).toHaveLength(4);
    expect(start.disabled).toBe(true);
    expect(note()?.textContent).toBe('请输入并选择有效的股票代码或名称');

    type(search, '宁德时代 300750');
    expect(note()?.textContent).toBe('已选择：宁德时代（300750）');
    expect(note()?.className).toBe('matched');
    fireEvent.blur(search);
    expect(search.value).toBe('300750 宁德时代');
    type(search, 'st国华');
    expect(note()?.textContent).toBe('已选择：ST国华（000004）');

    // Random and back keeps the selection in the pane.
    fireEvent.click(form.getByLabelText('随机股票'));
    fireEvent.click(form.getByLabelText('指定股票'));
    expect(start.disabled).toBe(false);
    fireEvent.click(start);
    expect(props.onStart).toHaveBeenLastCalledWith(
      expect.objectContaining({ instrumentMode: 'specified', instrumentCode: '000004' }),
    );

    type(form.getByLabelText('指定股票代码或名称'), '0000');
    expect(start.disabled).toBe(true);
  });

  it('resets the record but not the search text, and hands every option', () => {
    const { container, props } = renderDashboard();
    const form = pane(container);
    fireEvent.click(form.getByLabelText('允许卖空'));
    fireEvent.click(form.getByLabelText('隐藏日期'));
    const [cash, commission] = Array.from(
      container.querySelectorAll<HTMLInputElement>('.setup-pane .field-row input'),
    ).slice(1);
    type(cash, '');
    type(commission, '0.0003');
    fireEvent.click(form.getByRole('button', { name: /开始训练/ }));
    expect(props.onStart).toHaveBeenLastCalledWith({
      ...defaultTrainingConfig,
      allowShort: true,
      hideDate: false,
      initialCash: 0,
      commissionRate: 0.0003,
    });

    fireEvent.click(form.getByLabelText('指定股票'));
    type(form.getByLabelText('指定股票代码或名称'), '600000');
    fireEvent.click(form.getByRole('button', { name: '恢复默认设置' }));
    fireEvent.click(form.getByRole('button', { name: /开始训练/ }));
    expect(props.onStart).toHaveBeenLastCalledWith({ ...defaultTrainingConfig });
    fireEvent.click(form.getByLabelText('指定股票'));
    expect((form.getByLabelText('指定股票代码或名称') as HTMLInputElement).value).toBe('600000');
  });

  it('offers to continue the last unfinished session only', () => {
    const last = blindSession('s1', { startIndex: 220, currentIndex: 250 });
    const { container, props, rerender } = renderDashboard({ lastSession: last });
    const resume = container.querySelector('.resume-button') as HTMLButtonElement;
    expect(resume.textContent).toBe('继续上次训练 已推进 30 根');
    fireEvent.click(resume);
    expect(props.onResume).toHaveBeenCalledWith(last);
    rerender(<DashboardScreen {...props} lastSession={{ ...last, status: 'completed' }} />);
    expect(container.querySelector('.resume-button')).toBeNull();
  });
});

function openDialog(container: HTMLElement, button: string) {
  fireEvent.click(
    within(container.querySelector('.training-entry-grid') as HTMLElement).getByRole('button', {
      name: button,
    }),
  );
  return within(screen.getByRole('dialog'));
}

function deferred() {
  let resolve: () => void = () => undefined;
  const promise = new Promise<void>((done) => (resolve = done));
  return { promise, resolve };
}

describe('the intraday dialog', () => {
  it('clamps its numbers, fills the start date and hands the record in free position mode', async () => {
    const { container, props } = renderDashboard();
    const dialog = openDialog(container, '新建分时训练');
    expect(screen.getByRole('dialog', { name: '新建分时做T训练' }).className).toBe(
      'intraday-create-dialog',
    );
    const presets = container.querySelectorAll('.intraday-day-options button');
    expect(Array.from(presets).map((b) => [b.textContent, b.className])).toEqual([
      ['1天', ''],
      ['5天', 'active'],
      ['10天', ''],
    ]);
    const [custom, cash, base] = Array.from(
      container.querySelectorAll<HTMLInputElement>('.intraday-create-dialog .field-row input'),
    );
    for (const [typed, shown] of [
      ['0', '1'],
      ['45', '30'],
      ['', '1'],
      ['7', '7'],
    ]) {
      enter(custom, typed);
      expect(custom.value).toBe(shown);
    }
    enter(base, '-5');
    expect(base.value).toBe('0');
    type(base, '200000');
    type(cash, '-1');
    expect(cash.value).toBe('-1');
    type(cash, '500000');
    fireEvent.click(dialog.getByRole('button', { name: '10天' }));
    fireEvent.click(dialog.getByLabelText('指定开始日期'));
    expect(
      container.querySelector('.intraday-create-dialog .calendar-date-trigger')?.textContent,
    ).toBe('2026年12月15日');
    const note = container.querySelector('.intraday-create-note');
    expect(note?.textContent).toBe(
      '分钟行情按服务端真实数据逐根揭示；当天新买数量下一交易日才可卖出。',
    );
    fireEvent.click(dialog.getByLabelText('允许 T+0（当日买入可当日卖出）'));
    expect(note?.textContent).toBe('分钟行情按服务端真实数据逐根揭示；已开启当日买入、当日卖出。');

    const start = deferred();
    vi.mocked(props.onStartIntraday).mockReturnValue(start.promise);
    const submit = container.querySelector('.intraday-create-submit') as HTMLButtonElement;
    fireEvent.click(submit);
    expect(props.onStartIntraday).toHaveBeenCalledWith({
      ...defaultIntradayConfig,
      trainingDays: 10,
      initialCash: 500_000,
      initialPositionValue: 200_000,
      allowT0: true,
      dateMode: 'specified',
      startDate: '2026-12-15',
      positionMode: 'free',
    } satisfies IntradayTrainingConfig);
    expect(submit.textContent).toBe(' 正在读取真实分时行情…');
    expect(submit.disabled).toBe(true);
    fireEvent.click(submit);
    expect(props.onStartIntraday).toHaveBeenCalledTimes(1);
    await act(async () => start.resolve());
    expect(screen.queryByRole('dialog')).toBeNull();

    // The record is kept for the next opening while the dashboard is shown.
    openDialog(container, '新建分时训练');
    expect(container.querySelector('.intraday-day-options button.active')?.textContent).toBe(
      '10天',
    );
  });

  it('matches ST names, and after random and back shows the old text without a selection', () => {
    const { container, props } = renderDashboard();
    const dialog = openDialog(container, '新建分时训练');
    const submit = container.querySelector('.intraday-create-submit') as HTMLButtonElement;
    fireEvent.click(dialog.getByLabelText('指定股票'));
    expect(submit.disabled).toBe(true);
    const search = dialog.getByLabelText('指定股票代码或名称') as HTMLInputElement;
    expect(search.getAttribute('list')).toBe('intraday-instruments');
    type(search, '000004 ST国华');
    expect(submit.disabled).toBe(false);
    // No name-first form and no rewriting on leaving the field here.
    fireEvent.blur(search);
    expect(search.value).toBe('000004 ST国华');
    expect(container.querySelector('.intraday-create-dialog .instrument-search small')).toBeNull();
    fireEvent.click(dialog.getByLabelText('随机股票'));
    fireEvent.click(dialog.getByLabelText('指定股票'));
    expect((dialog.getByLabelText('指定股票代码或名称') as HTMLInputElement).value).toBe(
      '000004 ST国华',
    );
    expect(submit.disabled).toBe(true);
    fireEvent.click(submit);
    expect(props.onStartIntraday).not.toHaveBeenCalled();
    type(dialog.getByLabelText('指定股票代码或名称'), 'ST国华 000004');
    expect(submit.disabled).toBe(true);
    type(dialog.getByLabelText('指定股票代码或名称'), 'st国华');
    expect(submit.disabled).toBe(false);
  });

  it('closes on a backdrop press during a start, and the start still settles', async () => {
    const { container, props } = renderDashboard();
    openDialog(container, '新建分时训练');
    const start = deferred();
    vi.mocked(props.onStartIntraday).mockReturnValue(start.promise);
    fireEvent.click(container.querySelector('.intraday-create-submit') as HTMLElement);
    fireEvent.pointerDown(screen.getByRole('dialog'));
    expect(screen.queryByRole('dialog')).not.toBeNull();
    fireEvent.pointerDown(container.querySelector('.modal-backdrop') as Element);
    expect(screen.queryByRole('dialog')).toBeNull();
    await act(async () => start.resolve());
    // Reopened after the start settled: no longer busy.
    openDialog(container, '新建分时训练');
    expect(container.querySelector('.intraday-create-submit')?.textContent).toBe(' 开始分时训练');
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));
    expect(screen.queryByRole('dialog')).toBeNull();
  });

  it('closes when the start fails too', async () => {
    const { container, props } = renderDashboard();
    openDialog(container, '新建分时训练');
    vi.mocked(props.onStartIntraday).mockRejectedValue(new Error('unexpected'));
    await act(async () => {
      fireEvent.click(container.querySelector('.intraday-create-submit') as HTMLElement);
    });
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('the limit-up dialog', () => {
  it('holds the cash at 10,000 or more, leaves ST names out and hands the record as limit-up', async () => {
    const { container, props } = renderDashboard();
    const dialog = openDialog(container, '新建涨停板训练');
    expect(screen.getByRole('dialog', { name: '新建涨停板训练' }).className).toBe(
      'intraday-create-dialog limit-up-create-dialog',
    );
    expect(
      Array.from(container.querySelectorAll('.intraday-day-options button')).map(
        (b) => b.textContent,
      ),
    ).toEqual(['3天', '5天', '10天', '20天']);
    expect(
      Array.from(container.querySelectorAll('.limit-up-pattern-options button')).map((b) => [
        b.textContent,
        b.className,
      ]),
    ).toEqual([
      ['全部', 'active'],
      ['首板', ''],
      ['连板', ''],
      ['炸板', ''],
    ]);
    fireEvent.click(dialog.getByRole('button', { name: '炸板' }));
    fireEvent.click(dialog.getByRole('button', { name: '20天' }));
    const [custom, cash] = Array.from(
      container.querySelectorAll<HTMLInputElement>('.limit-up-create-dialog .field-row input'),
    );
    expect(custom.value).toBe('20');
    for (const [typed, shown] of [
      ['0', '10000'],
      ['', '10000'],
      ['5', '10000'],
      ['250000', '250000'],
    ]) {
      enter(cash, typed);
      expect(cash.value).toBe(shown);
    }
    fireEvent.click(dialog.getByLabelText('指定股票'));
    const search = dialog.getByLabelText('指定股票代码或名称');
    expect(search.getAttribute('list')).toBe('limit-up-instruments');
    expect(
      Array.from(container.querySelectorAll('#limit-up-instruments option')).map(
        (o) => (o as HTMLOptionElement).value,
      ),
    ).toEqual(['600000 浦发银行', '000001 平安银行', '300750 宁德时代']);
    const submit = container.querySelector('.intraday-create-submit') as HTMLButtonElement;
    type(search, '000004');
    expect(submit.disabled).toBe(true);
    type(search, '000001 平安银行');
    expect(submit.disabled).toBe(false);
    fireEvent.click(dialog.getByLabelText('隐藏日期'));

    const start = deferred();
    vi.mocked(props.onStartLimitUp).mockReturnValue(start.promise);
    fireEvent.click(submit);
    expect(props.onStartLimitUp).toHaveBeenCalledWith({
      ...defaultLimitUpConfig,
      limitUpPattern: 'failed-board',
      trainingDays: 20,
      initialCash: 250_000,
      instrumentMode: 'specified',
      instrumentCode: '000001',
      hideDate: false,
      trainingKind: 'limit-up',
      allowT0: false,
      positionMode: 'free',
      initialPositionValue: 0,
    });
    expect(submit.textContent).toBe(' 正在扫描真实涨停事件…');
    await act(async () => start.resolve());
    expect(screen.queryByRole('dialog')).toBeNull();
  });
});

describe('the remembered dialog settings', () => {
  /** The root's side: merges every patch into the preferences it hands back down. */
  function RootLike({
    initial,
    onPatch,
  }: {
    initial: TrainingPreferences | undefined;
    onPatch: (patch: Partial<TrainingPreferences>) => void;
  }) {
    const [preferences, setPreferences] = useState(initial);
    return (
      <DashboardScreen
        {...dashboardProps()}
        trainingPreferences={preferences}
        onTrainingPreferencesChange={(patch) => {
          onPatch(patch);
          setPreferences((current) => ({ ...current, ...patch }));
        }}
      />
    );
  }

  function renderRoot(initial?: TrainingPreferences) {
    const onPatch = vi.fn();
    const view = render(
      <StrictMode>
        <RootLike initial={initial} onPatch={onPatch} />
      </StrictMode>,
    );
    return { ...view, onPatch };
  }

  const remembered = {
    trainingDays: 5,
    hideDate: true,
    hideInstrument: true,
    initialCash: 1_000_000,
  };

  it('are sent once for each dialog when the dashboard is shown, and not again when they come back', () => {
    const { onPatch } = renderRoot();
    expect(onPatch.mock.calls).toEqual([[{ intraday: remembered }], [{ limitUp: remembered }]]);
  });

  it('are sent again only when one of the four remembered fields changes', () => {
    const { container, onPatch } = renderRoot();
    onPatch.mockClear();
    const dialog = openDialog(container, '新建分时训练');
    expect(onPatch).not.toHaveBeenCalled();
    fireEvent.click(dialog.getByRole('button', { name: '10天' }));
    expect(onPatch.mock.calls).toEqual([[{ intraday: { ...remembered, trainingDays: 10 } }]]);
    fireEvent.click(dialog.getByRole('button', { name: '10天' }));
    fireEvent.click(dialog.getByLabelText('指定股票'));
    type(dialog.getByLabelText('指定股票代码或名称'), '600000');
    fireEvent.click(dialog.getByLabelText('允许 T+0（当日买入可当日卖出）'));
    type(
      container.querySelectorAll<HTMLInputElement>('.intraday-create-dialog .field-row input')[2],
      '50000',
    );
    expect(onPatch).toHaveBeenCalledTimes(1);
    fireEvent.click(dialog.getByLabelText('隐藏股票名称与代码'));
    expect(onPatch).toHaveBeenLastCalledWith({
      intraday: { ...remembered, trainingDays: 10, hideInstrument: false },
    });
    fireEvent.click(screen.getByRole('button', { name: '关闭' }));

    const limitUp = openDialog(container, '新建涨停板训练');
    type(
      container.querySelectorAll<HTMLInputElement>('.limit-up-create-dialog .field-row input')[1],
      '20000',
    );
    expect(onPatch).toHaveBeenLastCalledWith({ limitUp: { ...remembered, initialCash: 20_000 } });
    fireEvent.click(limitUp.getByRole('button', { name: '首板' }));
    expect(onPatch).toHaveBeenCalledTimes(3);
  });

  it('open out-of-range values clamped and write the clamped values back at once', () => {
    const { container, onPatch } = renderRoot({
      intraday: { trainingDays: 45, hideDate: false },
      limitUp: { initialCash: 10, trainingDays: 0 },
    });
    expect(onPatch.mock.calls).toEqual([
      [{ intraday: { ...remembered, trainingDays: 30, hideDate: false } }],
      [{ limitUp: { ...remembered, trainingDays: 1, initialCash: 10_000 } }],
    ]);
    openDialog(container, '新建分时训练');
    expect(
      (container.querySelector('.intraday-create-dialog .field-row input') as HTMLInputElement)
        .value,
    ).toBe('30');
  });
});
