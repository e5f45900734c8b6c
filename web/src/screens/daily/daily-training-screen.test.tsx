// @vitest-environment jsdom
import { act, fireEvent, render, screen, within } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi, type Mock } from 'vitest';
import { defaultChartSettings, type ChartSettings } from '../../chart/chart-settings';
import type { Annotation } from '../../engine/annotation';
import type { OrderTicket, TrainingConfig, TrainingSession } from '../../engine/daily-types';
import type { Bar, Instrument } from '../../market/market-types';
import { defaultThemeSettings } from '../../theme/theme-settings';
import { randomDailyBars } from '../../testing/bar-factory';
import { holdEnterOn } from '../../testing/button-press';
import { dailyFixture } from '../../testing/daily.fixtures';
import { DailyScreenHarness } from '../../testing/daily-screen-harness';
import { fixedEnv, FIXED_NOW } from '../../testing/fixed-env';
import { DailyTrainingScreen, type DailyTrainingScreenProps } from './daily-training-screen';

const env = fixedEnv([0.375]);
const instrument: Instrument = {
  code: '600519',
  name: '贵州茅台',
  market: 'SH',
  industry: '酒',
  listedDate: '2001-08-27',
  status: 'listed',
};

interface Spies {
  next: Mock<() => void>;
  trade: Mock<(order: OrderTicket) => void>;
  chartSettings: Mock<(settings: ChartSettings) => void>;
  annotations: Mock<(annotations: Annotation[]) => void>;
}

function Root({
  bars,
  initial,
  spies,
  overrides,
}: {
  bars: Bar[];
  initial: TrainingSession;
  spies: Spies;
  overrides?: Partial<DailyTrainingScreenProps>;
}) {
  return (
    <DailyScreenHarness
      instrument={instrument}
      bars={bars}
      session={initial}
      env={env}
      onStep={spies.next}
      onOrder={spies.trade}
      onAnnotations={spies.annotations}
      overrides={{
        onChartSettingsChange: (settings: ChartSettings) => spies.chartSettings(settings),
        ...overrides,
      }}
    />
  );
}

function setUp(
  closes: number[] | null,
  config: Partial<TrainingConfig> = {},
  overrides: Partial<DailyTrainingScreenProps> = {},
) {
  // Without closes: a long series, 300 bars of it already revealed.
  const long = closes === null ? randomDailyBars(400, 3) : null;
  const fixture =
    long === null
      ? dailyFixture(closes ?? [], config)
      : dailyFixture(
          long.map((b) => b.close),
          { historyDays: 300, trainingDays: 50, ...config },
        );
  const bars = fixture.bars;
  const spies: Spies = {
    next: vi.fn(),
    trade: vi.fn(),
    chartSettings: vi.fn(),
    annotations: vi.fn(),
  };
  const view = render(
    <Root bars={bars} initial={fixture.session} spies={spies} overrides={overrides} />,
  );
  return { ...view, spies, bars, session: fixture.session };
}

const subtitle = () => document.querySelector('.blind-symbol span')?.textContent;
const playback = () => document.querySelector('.playback-controls') as HTMLElement;
const [nextButton, playButton, speedButton] = [0, 1, 2].map(
  (n) => () => playback().querySelectorAll('button')[n] as HTMLButtonElement,
);

beforeEach(() => {
  vi.useFakeTimers();
});

describe('autoplay', () => {
  it('steps once per interval, a whole interval after every revealed bar, at the new speed at once', () => {
    const { spies } = setUp(new Array(20).fill(10));
    fireEvent.click(playButton());
    expect(playButton().className).toBe('active');
    act(() => void vi.advanceTimersByTime(699));
    expect(spies.next).not.toHaveBeenCalled();
    act(() => void vi.advanceTimersByTime(1));
    expect(subtitle()).toBe('第 2 根');
    // A step by hand 300 ms later: the next automatic one waits a whole interval from there.
    act(() => void vi.advanceTimersByTime(300));
    fireEvent.click(nextButton());
    expect(subtitle()).toBe('第 3 根');
    act(() => void vi.advanceTimersByTime(699));
    expect(subtitle()).toBe('第 3 根');
    act(() => void vi.advanceTimersByTime(1));
    expect(subtitle()).toBe('第 4 根');
    fireEvent.click(speedButton());
    expect(speedButton().textContent).toBe('快');
    act(() => void vi.advanceTimersByTime(300));
    expect(subtitle()).toBe('第 5 根');
    fireEvent.click(speedButton());
    expect(speedButton().textContent).toBe('慢');
    act(() => void vi.advanceTimersByTime(1199));
    expect(subtitle()).toBe('第 5 根');
    act(() => void vi.advanceTimersByTime(1));
    expect(subtitle()).toBe('第 6 根');
    fireEvent.click(speedButton());
    expect(speedButton().textContent).toBe('中');
    fireEvent.click(playButton());
    act(() => void vi.advanceTimersByTime(5000));
    expect(subtitle()).toBe('第 6 根');
  });

  it('starts the interval over after an order, as after a step', () => {
    setUp(new Array(20).fill(10));
    fireEvent.click(playButton());
    act(() => void vi.advanceTimersByTime(500));
    fireEvent.click(screen.getByRole('button', { name: '买入 100 股' }));
    act(() => void vi.advanceTimersByTime(699));
    expect(subtitle()).toBe('第 1 根');
    act(() => void vi.advanceTimersByTime(1));
    expect(subtitle()).toBe('第 2 根');
  });

  it('stops at the last bar: the switch turns off, the modal shows, nothing more is asked', () => {
    const { spies } = setUp([10, 11, 12]);
    fireEvent.click(playButton());
    act(() => void vi.advanceTimersByTime(700));
    act(() => void vi.advanceTimersByTime(700));
    expect(screen.getByRole('dialog')).toBeTruthy();
    expect(spies.next).toHaveBeenCalledTimes(2);
    expect(playButton().className).toBe('');
    act(() => void vi.advanceTimersByTime(10_000));
    expect(spies.next).toHaveBeenCalledTimes(2);
  });

  it('after " 结束交易" no queued tick steps, and the newest step callback is the one called', () => {
    const { spies, rerender, bars, session } = setUp(new Array(10).fill(10));
    fireEvent.click(playButton());
    act(() => void vi.advanceTimersByTime(500));
    fireEvent.click(screen.getByRole('button', { name: /结束交易/ }));
    act(() => void vi.advanceTimersByTime(5000));
    expect(spies.next).not.toHaveBeenCalled();

    const first = vi.fn();
    const second = vi.fn();
    const props = (onNext: () => void) => (
      <DailyTrainingScreen
        instrument={instrument}
        bars={bars}
        session={session}
        summary={null}
        chartSettings={defaultChartSettings}
        themeSettings={defaultThemeSettings}
        onBack={vi.fn()}
        onDismissSummary={vi.fn()}
        onNext={onNext}
        onTrade={() => ''}
        onFinish={vi.fn()}
        onChartSettingsChange={vi.fn()}
        onThemeSettingsChange={vi.fn()}
        onUpdateAnnotations={vi.fn()}
      />
    );
    rerender(props(first));
    fireEvent.click(playButton());
    rerender(props(second));
    act(() => void vi.advanceTimersByTime(700));
    expect([first.mock.calls.length, second.mock.calls.length]).toEqual([0, 1]);
  });
});

describe('keys', () => {
  it('Space steps and is kept from the page; typed into a field it does not', () => {
    const { spies } = setUp(new Array(10).fill(10));
    expect(fireEvent.keyDown(window, { code: 'Space', key: ' ' })).toBe(false);
    expect(spies.next).toHaveBeenCalledTimes(1);
    const quantity = screen.getByRole('spinbutton', { name: /数量/ });
    fireEvent.keyDown(quantity, { code: 'Space', key: ' ' });
    expect(spies.next).toHaveBeenCalledTimes(1);
  });

  it('steps on every press of a held Space, its repeats included', () => {
    const { spies } = setUp(new Array(10).fill(10));
    fireEvent.keyDown(window, { code: 'Space', key: ' ' });
    fireEvent.keyDown(window, { code: 'Space', key: ' ', repeat: true });
    fireEvent.keyDown(window, { code: 'Space', key: ' ', repeat: true });
    expect(spies.next).toHaveBeenCalledTimes(3);
    expect(subtitle()).toBe('第 4 根');
  });

  it('Space with the step button focused steps once: the release does not press the button', () => {
    const { spies } = setUp(new Array(10).fill(10));
    nextButton().focus();
    fireEvent.keyDown(nextButton(), { code: 'Space', key: ' ' });
    expect(fireEvent.keyUp(nextButton(), { code: 'Space', key: ' ' })).toBe(false);
    expect(spies.next).toHaveBeenCalledTimes(1);
  });

  it('P flips autoplay, B and S pick the action, V the cursor; after completion Space does nothing', () => {
    const { spies } = setUp([10, 11], { allowShort: true });
    fireEvent.click(screen.getByTitle('矩形'));
    fireEvent.keyDown(window, { code: 'KeyS', key: 's' });
    expect(document.querySelector('.action-tabs .active')?.textContent).toBe('卖出');
    fireEvent.keyDown(window, { code: 'KeyB', key: 'B' });
    expect(document.querySelector('.action-tabs .active')?.className).toBe('active buy');
    fireEvent.keyDown(window, { code: 'KeyV', key: 'v' });
    expect(document.querySelector('canvas.market-canvas')?.className).toBe(
      'market-canvas tool-cursor',
    );
    fireEvent.keyDown(window, { code: 'KeyP', key: 'p' });
    expect(playButton().className).toBe('active');
    fireEvent.keyDown(window, { code: 'KeyP', key: 'P' });
    fireEvent.click(screen.getByRole('button', { name: /结束交易/ }));
    fireEvent.keyDown(window, { code: 'Space', key: ' ' });
    expect(spies.next).not.toHaveBeenCalled();
    fireEvent.keyDown(window, { code: 'KeyP', key: 'p' });
    expect(playButton()).toMatchObject({ className: 'active', disabled: true });
  });
});

describe('orders and the toast', () => {
  it('sends the order as entered and shows each answer for 1,800 ms, a newer one replacing the older', () => {
    const { spies } = setUp([10, 10, 10]);
    const quantity = screen.getByRole('spinbutton', { name: /数量/ });
    fireEvent.change(quantity, { target: { value: '' } });
    fireEvent.click(screen.getByRole('button', { name: '买入 0 股' }));
    expect(spies.trade).toHaveBeenLastCalledWith({
      action: 'BUY',
      quantity: 0,
      takeProfitPercent: 0,
      stopLossPercent: 0,
    });
    expect(document.querySelector('.toast')?.textContent).toBe('委托数量必须是 100 股的正整数倍');
    act(() => void vi.advanceTimersByTime(1500));
    fireEvent.change(quantity, { target: { value: '200' } });
    const [takeProfit, stopLoss] = document.querySelectorAll(
      '.stop-row input',
    ) as unknown as HTMLInputElement[];
    fireEvent.change(takeProfit as HTMLInputElement, { target: { value: '5' } });
    fireEvent.change(stopLoss as HTMLInputElement, { target: { value: '3' } });
    fireEvent.click(screen.getByRole('button', { name: '买入 200 股' }));
    expect(spies.trade).toHaveBeenLastCalledWith({
      action: 'BUY',
      quantity: 200,
      takeProfitPercent: 5,
      stopLossPercent: 3,
    });
    act(() => void vi.advanceTimersByTime(1000));
    expect(document.querySelector('.toast')?.textContent).toBe('委托已成交');
    act(() => void vi.advanceTimersByTime(800));
    expect(document.querySelector('.toast')).toBeNull();
    // The percentages stay for the next order; T+1 refuses selling what was just bought.
    expect((takeProfit as HTMLInputElement).value).toBe('5');
    fireEvent.click(screen.getByRole('button', { name: '卖出' }));
    fireEvent.click(screen.getByRole('button', { name: '全仓' }));
    expect(screen.getByRole('button', { name: '卖出 0 股' })).toBeTruthy();
  });

  it('places one order per press of a held Enter, and flips autoplay or an indicator once', () => {
    const { spies } = setUp([10, 10, 10]);
    holdEnterOn(screen.getByRole('button', { name: '买入 100 股' }));
    expect(spies.trade).toHaveBeenCalledTimes(1);
    holdEnterOn(playButton());
    expect(playButton().className).toBe('active');
    holdEnterOn(screen.getByRole('button', { name: 'KDJ' }));
    expect(spies.chartSettings.mock.calls.map(([settings]) => settings.indicators)).toEqual([
      ['MACD'],
      ['MACD', 'KDJ'],
    ]);
  });

  it('the quick buttons offer shares of the largest order and keep the quantity when the action changes', () => {
    setUp([10, 10, 10]);
    fireEvent.click(screen.getByRole('button', { name: '三分之一' }));
    expect(screen.getByRole('button', { name: '买入 33300 股' })).toBeTruthy();
    fireEvent.click(screen.getByRole('button', { name: '卖出' }));
    expect(screen.getByRole('button', { name: '卖出 33300 股' })).toBeTruthy();
  });
});

describe('settings popovers', () => {
  it('open one at a time, switch on another button, close on a press outside the group', () => {
    setUp([10, 10]);
    const group = document.querySelector('.indicator-tabs') as HTMLElement;
    fireEvent.click(screen.getByTitle('均线设置'));
    expect(screen.getByTitle('均线设置').className).toBe('active ma-settings-button');
    expect(group.querySelector('.ma-settings-popover')).toBeTruthy();
    fireEvent.click(screen.getByTitle('MACD / KDJ 参数'));
    expect(group.querySelector('.ma-settings-popover')).toBeNull();
    expect(group.querySelector('.indicator-settings-popover')).toBeTruthy();
    fireEvent.pointerDown(group.querySelector('.indicator-settings-popover input') as HTMLElement);
    expect(group.querySelector('.indicator-settings-popover')).toBeTruthy();
    fireEvent.pointerDown(document.querySelector('canvas.market-canvas') as HTMLElement);
    expect(group.querySelector('.indicator-settings-popover')).toBeNull();
    fireEvent.click(screen.getByTitle('画面配色'));
    expect(within(group).getByText('画面配色', { selector: 'strong' })).toBeTruthy();
    fireEvent.click(screen.getByTitle('画面配色'));
    expect(group.querySelector('.training-theme-popover')).toBeNull();
  });

  it('report the settings at once and after every change, raised to their bounds', () => {
    const { spies } = setUp([10, 10]);
    expect(spies.chartSettings).toHaveBeenCalledTimes(1);
    expect(spies.chartSettings).toHaveBeenLastCalledWith(defaultChartSettings);
    const last = (): ChartSettings =>
      spies.chartSettings.mock.calls.at(-1)?.[0] ?? defaultChartSettings;
    fireEvent.click(screen.getByRole('button', { name: 'KDJ' }));
    expect(last().indicators).toEqual(['MACD', 'KDJ']);
    fireEvent.click(screen.getByRole('button', { name: 'MACD' }));
    fireEvent.click(screen.getByRole('button', { name: 'KDJ' }));
    expect(last().indicators).toEqual([]);

    fireEvent.click(screen.getByTitle('MACD / KDJ 参数'));
    const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
    fireEvent.change(field('慢线'), { target: { value: '0' } });
    expect(last().macd.slowPeriod).toBe(2);
    fireEvent.change(field('快线'), { target: { value: '12.5' } });
    expect(last().macd).toEqual({ fastPeriod: 12.5, slowPeriod: 2, signalPeriod: 9 });
    fireEvent.change(field('D平滑'), { target: { value: '' } });
    expect(last().kdj).toEqual({ period: 9, kSmoothing: 3, dSmoothing: 1 });

    fireEvent.click(screen.getByTitle('均线设置'));
    const period = screen.getByLabelText('第2条均线周期') as HTMLInputElement;
    fireEvent.change(period, { target: { value: '12.6' } });
    expect(last().movingAverages[1]?.period).toBe(12.6);
    fireEvent.blur(period);
    expect(last().movingAverages[1]?.period).toBe(13);
    fireEvent.change(period, { target: { value: '20000' } });
    expect(last().movingAverages[1]?.period).toBe(9999);
    fireEvent.blur(period);
    expect(period.value).toBe('9999');
    fireEvent.click(screen.getAllByRole('checkbox')[0] as HTMLElement);
    expect(last().movingAverages[0]?.visible).toBe(false);
  });
  it('make a period being typed whole when a press outside closes the popover under it', () => {
    const { spies } = setUp([10, 10]);
    const last = (): ChartSettings =>
      spies.chartSettings.mock.calls.at(-1)?.[0] ?? defaultChartSettings;
    fireEvent.click(screen.getByTitle('均线设置'));
    const period = screen.getByLabelText('第2条均线周期') as HTMLInputElement;
    period.focus();
    fireEvent.change(period, { target: { value: '12.6' } });
    // The press closes the popover before the focus moves: the field is gone without a blur.
    fireEvent.pointerDown(document.querySelector('canvas.market-canvas') as HTMLElement);
    expect(document.querySelector('.ma-settings-popover')).toBeNull();
    expect(last().movingAverages[1]?.period).toBe(13);
  });
});

describe('number fields', () => {
  const last = (spies: { chartSettings: Mock<(settings: ChartSettings) => void> }): ChartSettings =>
    spies.chartSettings.mock.calls.at(-1)?.[0] ?? defaultChartSettings;
  const retype = (field: HTMLInputElement, texts: readonly string[]) => {
    field.focus();
    for (const text of texts) fireEvent.change(field, { target: { value: text } });
  };

  it('can be cleared and typed again in the popovers; the bound applies once the field is left', () => {
    const { spies } = setUp([10, 10]);
    fireEvent.click(screen.getByTitle('均线设置'));
    const period = screen.getByLabelText('第1条均线周期') as HTMLInputElement;
    retype(period, ['']);
    // The lower bound does not come back into the text under the trainee's cursor.
    expect(period.value).toBe('');
    retype(period, ['2', '20']);
    expect([period.value, last(spies).movingAverages[0]?.period]).toEqual(['20', 20]);

    fireEvent.click(screen.getByTitle('MACD / KDJ 参数'));
    const field = (label: string) => screen.getByLabelText(label) as HTMLInputElement;
    retype(field('快线'), ['', '9']);
    retype(field('慢线'), ['', '4', '40']);
    expect([field('快线').value, field('慢线').value]).toEqual(['9', '40']);
    expect(last(spies).macd).toMatchObject({ fastPeriod: 9, slowPeriod: 40 });
    retype(field('慢线'), ['']);
    expect(field('慢线').value).toBe('');
    fireEvent.keyDown(field('慢线'), { key: 'Enter' });
    expect([field('慢线').value, last(spies).macd.slowPeriod]).toEqual(['2', 2]);
  });

  it('sends a negative take-profit or stop-loss as typed, so it sets no trigger', () => {
    const { spies } = setUp([10, 10, 10]);
    const [takeProfit, stopLoss] = document.querySelectorAll(
      '.stop-row input',
    ) as unknown as HTMLInputElement[];
    // A browser reports the half-typed "-" as an empty field: it must not turn into "0".
    retype(takeProfit as HTMLInputElement, ['', '-1']);
    retype(stopLoss as HTMLInputElement, ['', '-1']);
    expect([(takeProfit as HTMLInputElement).value, (stopLoss as HTMLInputElement).value]).toEqual([
      '-1',
      '-1',
    ]);
    fireEvent.click(screen.getByRole('button', { name: '买入 100 股' }));
    expect(spies.trade).toHaveBeenLastCalledWith({
      action: 'BUY',
      quantity: 100,
      takeProfitPercent: -1,
      stopLossPercent: -1,
    });
    fireEvent.click(nextButton());
    expect(document.querySelectorAll('.trade-list > div:not(.trade-list-head)')).toHaveLength(1);
  });
});

describe('drawings', () => {
  /** A drag over the chart's price pane (900 × 700 canvas: the price pane is about 410 px high). */
  function drag(from: [number, number], to: [number, number]) {
    const canvas = document.querySelector('canvas.market-canvas') as HTMLCanvasElement;
    act(() => {
      fireEvent.pointerDown(canvas, {
        button: 0,
        clientX: from[0],
        clientY: from[1],
        pointerId: 1,
      });
      fireEvent.pointerMove(canvas, { clientX: to[0], clientY: to[1], pointerId: 1 });
      fireEvent.pointerUp(canvas, { button: 0, clientX: to[0], clientY: to[1], pointerId: 1 });
    });
  }

  it('are made with the clock, the colour and the session, undone, cleared, and kept in review', () => {
    // Twenty bars of history over two yuan, so a drag across the price pane spans whole prices.
    const { spies, session } = setUp(
      new Array(30).fill(10).map((c, i) => c + (i % 5) * 0.5),
      { historyDays: 20, trainingDays: 5 },
    );
    fireEvent.click(screen.getByTitle('趋势线'));
    const colour = document.querySelector('.color-control input') as HTMLInputElement;
    fireEvent.change(colour, { target: { value: '#3366ff' } });
    expect((document.querySelector('.color-control i') as HTMLElement).style.background).toBe(
      'rgb(51, 102, 255)',
    );
    drag([100, 100], [300, 200]);
    const made: Annotation[] = spies.annotations.mock.calls.at(-1)?.[0] ?? [];
    expect(made).toHaveLength(1);
    expect(made[0]).toMatchObject({
      id: `${FIXED_NOW}-0.375`,
      sessionId: session.id,
      type: 'trend',
      color: '#3366ff',
      createdAt: new Date(FIXED_NOW).toISOString(),
    });
    expect(made[0]?.points).toHaveLength(2);
    // The tool stays selected after a drawing.
    expect(screen.getByTitle('趋势线').className).toBe('active');
    drag([120, 300], [320, 250]);
    fireEvent.click(screen.getByTitle('撤销'));
    expect(spies.annotations.mock.calls.at(-1)?.[0]).toEqual(made);
    fireEvent.click(screen.getByTitle('清空'));
    expect(spies.annotations.mock.calls.at(-1)?.[0]).toEqual([]);
    fireEvent.click(screen.getByTitle('撤销'));
    expect(spies.annotations.mock.calls.at(-1)?.[0]).toEqual([]);

    fireEvent.click(screen.getByRole('button', { name: /结束交易/ }));
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: '返回' }));
    drag([100, 100], [300, 200]);
    expect(spies.annotations.mock.calls.at(-1)?.[0]).toHaveLength(1);
  });
});

describe('review', () => {
  it('after finishing: the controls that trade or step are disabled, the drawing tools and settings are not', () => {
    setUp([10, 11, 12]);
    fireEvent.click(screen.getByRole('button', { name: /结束交易/ }));
    expect(screen.getByRole('dialog').textContent).toContain('训练完成');
    fireEvent.click(within(screen.getByRole('dialog')).getByRole('button', { name: '返回' }));
    expect(screen.queryByRole('dialog')).toBeNull();
    expect(document.querySelector('.blind-symbol strong')?.textContent).toBe('训练回看');
    expect(nextButton()).toMatchObject({ disabled: true, textContent: ' 回看模式 ' });
    expect(nextButton().querySelector('kbd')).toBeNull();
    expect(playButton().disabled).toBe(true);
    expect(speedButton().disabled).toBe(false);
    const form = document.querySelector('.order-form') as HTMLElement;
    for (const control of form.querySelectorAll('button, input'))
      expect((control as HTMLButtonElement).disabled).toBe(true);
    expect(screen.queryByRole('button', { name: /结束交易/ })).toBeNull();
    for (const control of document.querySelectorAll(
      '.draw-toolbar button, .period-tabs button, .indicator-tabs button',
    )) {
      expect((control as HTMLButtonElement).disabled).toBe(false);
    }
  });
});

describe('blind mode', () => {
  it('shows no code, name or date anywhere while hidden, and names them once completed', () => {
    const { bars } = setUp(new Array(12).fill(10).map((c, i) => c + i * 0.1));
    fireEvent.click(screen.getByRole('button', { name: '买入 100 股' }));
    fireEvent.click(nextButton());
    fireEvent.click(screen.getByRole('button', { name: '卖出' }));
    fireEvent.keyDown(window, { code: 'Space', key: ' ' });
    fireEvent.click(screen.getByRole('button', { name: '卖出 100 股' }));
    fireEvent.click(screen.getByTitle('MACD / KDJ 参数'));
    const markup = document.body.innerHTML;
    const dates = bars.flatMap((bar) => [bar.date, bar.date.slice(5)]);
    for (const secret of ['600519', '贵州茅台', ...dates]) expect(markup).not.toContain(secret);
    expect(
      [
        ...document.querySelectorAll('.trade-list > div:not(.trade-list-head) span:first-child'),
      ].map((e) => e.textContent),
    ).toEqual(['第3根', '第1根']);

    fireEvent.click(screen.getByRole('button', { name: /结束交易/ }));
    expect(document.querySelector('.quote-symbol')?.textContent).toBe('贵州茅台600519');
    expect(screen.getByRole('dialog').textContent).toContain('贵州茅台 · ');
  });
});

describe('display periods', () => {
  it('marks a minute period busy while the chart prepares it, the chart staying mounted', () => {
    setUp(null);
    const canvas = document.querySelector('canvas.market-canvas');
    const tab = screen.getByRole('button', { name: '5分' });
    expect(tab.title).toBe('真实分钟数据优先；日线数据将仅用已揭示行情生成盘中走势');
    expect(screen.getByRole('button', { name: '周线' }).title).toBe('周线');
    fireEvent.click(tab);
    expect(tab.className).toBe('active busy');
    expect(document.querySelector('.chart-shell')?.getAttribute('data-period')).toBe('day');
    for (let i = 0; i < 500 && tab.className !== 'active'; i += 1)
      act(() => void vi.advanceTimersByTime(20));
    expect(tab.className).toBe('active');
    expect(document.querySelector('.chart-shell')?.getAttribute('data-period')).toBe('minute5');
    expect(document.querySelector('canvas.market-canvas')).toBe(canvas);
  });
});
