// @vitest-environment jsdom
import { act, fireEvent, render, type RenderResult } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import type * as geometry from '../../chart/intraday-panels/panel-geometry';
import { defaultIntradayConfig } from '../../engine/intraday-config';
import { createIntradaySession } from '../../engine/intraday-session';
import type { IntradaySession, IntradayTrainingConfig } from '../../engine/intraday-types';
import type { Bar } from '../../market/market-types';
import { dailyBars, minuteDay } from '../../testing/bar-factory';
import { holdEnterOn } from '../../testing/button-press';
import { fixedEnv } from '../../testing/fixed-env';
import {
  IntradayScreenHarness,
  testInstrument,
  type ScreenHarnessProps,
} from '../../testing/intraday-screen-harness';
import * as figures from './sidebar-figures';

vi.mock('./sidebar-figures', async (importOriginal) => {
  const actual = await importOriginal<typeof figures>();
  return { ...actual, primaryMetrics: vi.fn(actual.primaryMetrics) };
});
// Counts the point lists the panels' lines are drawn with.
const lines = vi.hoisted(() => ({ drawn: 0 }));
vi.mock('../../chart/intraday-panels/panel-geometry', async (importOriginal) => {
  const actual = await importOriginal<typeof geometry>();
  return {
    ...actual,
    createPolylineCache: () => {
      const cache = actual.createPolylineCache();
      return (...args: Parameters<typeof cache>) => {
        lines.drawn += 1;
        return cache(...args);
      };
    },
  };
});

const DAYS = ['2024-03-04', '2024-03-05', '2024-03-06'];
const MINUTES_A_DAY = 4;

function minutes(days: readonly string[] = DAYS): Bar[] {
  return days.flatMap((day, d) =>
    minuteDay(day, [10 + d * 0.1, 10.05 + d * 0.1, 10.1 + d * 0.1, 10.02 + d * 0.1]),
  );
}

function session(
  config: Partial<IntradayTrainingConfig> = {},
  bars = minutes(),
  reference = dailyBars([9.8, 9.9, 10], '2024-02-28'),
): IntradaySession {
  return createIntradaySession(
    '600000',
    bars,
    reference,
    {
      ...defaultIntradayConfig,
      trainingDays: DAYS.length,
      initialPositionValue: 100_000,
      ...config,
    },
    fixedEnv(),
  );
}

let screen: RenderResult;
let stored: IntradaySession[];

function open(props: Partial<ScreenHarnessProps> = {}) {
  stored = [];
  screen = render(
    <IntradayScreenHarness session={session()} onStore={(s) => stored.push(s)} {...props} />,
  );
  return screen;
}

const latest = () => stored[stored.length - 1];
const $ = (selector: string) => screen.container.querySelector(selector) as HTMLElement;
const $$ = (selector: string) => [...screen.container.querySelectorAll(selector)] as HTMLElement[];
const text = (selector: string) => $(selector)?.textContent ?? null;
const button = (label: string) => {
  const found = $$('button').find((element) => element.textContent?.trim() === label);
  if (found === undefined) throw new Error(`no button "${label}"`);
  return found;
};
const stepButton = () => $('.intraday-playback button');
const playButton = () =>
  screen.container.querySelector(
    '.intraday-playback button[aria-label="自动播放"]',
  ) as HTMLElement | null;
const revealedPoints = () =>
  ($('.price-line')?.getAttribute('points') ?? '').split(' ').filter(Boolean).length;
const metric = (label: string) =>
  $$('.intraday-metrics span')
    .find((row) => row.firstChild?.textContent === label)
    ?.querySelector('b');
const press = (code: string, key: string, target: Element | Window = window) =>
  act(() => {
    fireEvent.keyDown(target, { code, key });
  });
const advance = (ms: number) => act(() => vi.advanceTimersByTime(ms));

beforeEach(() => {
  vi.useFakeTimers();
});

describe('the screen at the first minute', () => {
  it('opens on the minute tab with one minute revealed and the day at 0 %', () => {
    open();
    expect(text('.intraday-title strong')).toBe('分时做T训练');
    expect(text('.intraday-title span')).toBe('第 1 / 3 个交易日');
    expect(
      $$('.intraday-tabs button').map(
        (b) => `${b.textContent}${b.className ? `.${b.className}` : ''}`,
      ),
    ).toEqual(['日K参考', '分时.active']);
    expect(text('.intraday-progress em')).toBe('今日进度 0%');
    expect($('.intraday-progress i span').style.width).toBe('0%');
    expect($('.intraday-charts').className).toBe('intraday-charts securities-charts intraday');
    expect(revealedPoints()).toBe(1);
    expect($$('.intraday-charts > div').map((d) => d.className)).toEqual([
      'securities-price-panel intraday',
      'securities-volume-panel',
      'securities-macd-panel',
      'intraday-indicator-add',
    ]);
    expect(text('.securities-volume-panel .securities-panel-title span')).toBe(
      '真实1分钟成交量 · 未来数据已隐藏',
    );
    // The previous close is the last daily bar before the day.
    expect(text('.securities-price-panel .securities-panel-title')).toContain('昨收:10.00');
    expect(stepButton().textContent).toBe(' 下一根（1分钟） Space');
    expect(text('.intraday-real-time-note')).toBe(
      '5x每12秒 · 10x每6秒 · 20x每3秒 · 30x每2秒 · 40x每1.5秒 · 50x每1.2秒',
    );
    expect(
      $$('.intraday-speed-options button').map(
        (b) => `${b.textContent}${b.className === 'active' ? '*' : ''}`,
      ),
    ).toEqual(['5x*', '10x', '20x', '30x', '40x', '50x']);
    expect(text('.intraday-finish-day')).toBe('结束今日');
    expect(text('.intraday-day-summary p')).toBe('今日暂无交易');
    expect(text('.toast')).toBeNull();
  });

  it('titles a limit-up training with its pattern and shows its limit figures', () => {
    const limitUp = {
      ...session({ trainingKind: 'limit-up', hideDate: false }),
      limitUpPattern: 'first-board' as const,
    };
    open({ session: limitUp });
    expect(text('.intraday-title strong')).toBe('涨停板训练');
    expect(text('.intraday-title span')).toBe('2024-03-04 · 第 1 / 3 天 · 首板');
    expect(metric('训练形态')?.textContent).toBe('首板');
    expect(metric('涨停价格')?.textContent).toBe('11.00');
    expect(metric('盘中状态')?.textContent).toBe('未触板');
    expect(metric('做T盈亏百分比')).toBeUndefined();
  });

  it('tells when there is no daily reference, and falls back to the first open', () => {
    open({ session: session({}, minutes(), []) });
    expect(text('.securities-price-panel .securities-panel-title')).toContain('昨收:10.00');
    act(() => fireEvent.click(button('日K参考')));
    expect(text('.intraday-daily-reference-canvas .intraday-empty-chart')).toBe(
      '暂无昨日以前的日K参考数据',
    );
  });
});

describe('stepping', () => {
  it('steps one minute per press of the button or Space, and the daily tab advances a whole day', () => {
    open();
    act(() => fireEvent.click(stepButton()));
    press('Space', ' ');
    expect(revealedPoints()).toBe(3);
    expect(latest().currentBarIndex).toBe(2);

    act(() => fireEvent.click(button('日K参考')));
    expect(stepButton().textContent).toBe(' 下一根K线 Space');
    expect(playButton()).toBeNull();
    expect($('.intraday-speed-options')).toBeNull();
    expect($('.intraday-daily-reference-canvas .chart-shell').dataset.barCount).toBe('3');
    press('Space', ' ');
    expect(text('.toast')).toBe('已推进一根日K，进入下一交易日');
    expect(latest()).toMatchObject({
      currentDayIndex: 1,
      currentBarIndex: MINUTES_A_DAY,
      status: 'active',
    });
    // Yesterday's daily bar is not in the reference; only bars before the day are.
    expect($('.intraday-daily-reference-canvas .chart-shell').dataset.barCount).toBe('3');
  });

  it('completes the session from the daily tab on the last day', () => {
    open();
    act(() => fireEvent.click(button('日K参考')));
    press('Space', ' ');
    press('Space', ' ');
    press('Space', ' ');
    expect(text('.toast')).toBe('已推进最后一根日K，全部训练日已完成');
    expect(latest().status).toBe('completed');
    expect(text('.intraday-next-day')).toBe('查看总复盘');
  });

  it('keeps the day open when the next day has no minutes', () => {
    // The third trading date lists minutes that are not there.
    const broken = {
      ...session(),
      tradingDates: [...DAYS, '2024-03-07'],
      currentDayIndex: 2,
      currentBarIndex: 8,
    };
    open({ session: broken });
    act(() => fireEvent.click(button('日K参考')));
    press('Space', ' ');
    expect(text('.toast')).toBe('下一交易日行情不可用');
    expect(stored).toEqual([]);
    act(() => fireEvent.click(button('分时')));
    expect(revealedPoints()).toBe(1);
  });

  it('ends the day on its last minute; Space and the step button then do nothing', () => {
    const onStore = vi.fn();
    open();
    for (let i = 0; i < MINUTES_A_DAY; i++) press('Space', ' ');
    expect(latest().status).toBe('day-ended');
    expect(stepButton()).toHaveProperty('disabled', true);
    const count = stored.length;
    screen.rerender(<IntradayScreenHarness session={latest()} onStore={onStore} />);
    press('Space', ' ');
    expect(onStore).not.toHaveBeenCalled();
    expect(stored.length).toBe(count);
  });
});

describe('autoplay', () => {
  it.each([
    [5, 12_000],
    [10, 6_000],
    [20, 3_000],
    [30, 2_000],
    [40, 1_500],
    [50, 1_200],
  ])('at %ix reveals one minute every %i ms', (speed, interval) => {
    open();
    act(() => fireEvent.click(button(`${speed}x`)));
    act(() => fireEvent.click(playButton() as HTMLElement));
    advance(interval - 1);
    expect(stored).toHaveLength(0);
    advance(1);
    expect(stored).toHaveLength(1);
    advance(interval - 1);
    expect(stored).toHaveLength(1);
    advance(1);
    expect(stored).toHaveLength(2);
  });

  it('gives a minute stepped by hand its whole interval, and a new speed takes effect at once', () => {
    open();
    act(() => fireEvent.click(playButton() as HTMLElement));
    advance(11_000);
    press('Space', ' ');
    advance(11_999);
    expect(stored).toHaveLength(1);
    act(() => fireEvent.click(button('50x')));
    advance(1_199);
    expect(stored).toHaveLength(1);
    advance(1);
    expect(stored).toHaveLength(2);
  });

  it('starts the interval over after an order, as after a step', () => {
    open();
    act(() => fireEvent.click(playButton() as HTMLElement));
    advance(11_000);
    act(() => fireEvent.click(button('买入 100 股')));
    expect(stored).toHaveLength(1);
    advance(11_999);
    expect(stored).toHaveLength(1);
    advance(1);
    expect(stored).toHaveLength(2);
    expect(latest().currentBarIndex).toBe(1);
  });

  it('stops on the daily tab and does not start again on return', () => {
    open();
    act(() => fireEvent.click(button('50x')));
    act(() => fireEvent.click(playButton() as HTMLElement));
    advance(1_200);
    act(() => fireEvent.click(button('日K参考')));
    act(() => fireEvent.click(button('分时')));
    advance(10_000);
    expect(stored).toHaveLength(1);
    expect(playButton()?.getAttribute('aria-pressed')).toBe('false');
  });

  it('stops at the close, and the next day starts with it off', () => {
    open();
    act(() => fireEvent.click(button('50x')));
    act(() => fireEvent.click(playButton() as HTMLElement));
    advance(1_200 * MINUTES_A_DAY);
    expect(latest().status).toBe('day-ended');
    advance(12_000);
    expect(stored).toHaveLength(MINUTES_A_DAY);
    act(() => fireEvent.click(button('下一交易日')));
    expect(latest().status).toBe('active');
    advance(12_000);
    expect(stored).toHaveLength(MINUTES_A_DAY + 1);
    expect(playButton()?.getAttribute('aria-pressed')).toBe('false');
    // The speed chosen stays as set.
    expect($('.intraday-speed-options button.active').textContent).toBe('50x');
  });

  it('stops its timer when the screen goes away', () => {
    open();
    act(() => fireEvent.click(playButton() as HTMLElement));
    screen.unmount();
    advance(60_000);
    expect(stored).toHaveLength(0);
  });
});

describe('keys', () => {
  it('chooses the side with B and S in either case, but not from an input field', () => {
    open();
    press('KeyS', 's');
    expect(text('.intraday-submit')).toBe('卖出 100 股');
    press('KeyB', 'B');
    expect(text('.intraday-submit')).toBe('买入 100 股');
    const field = $('.intraday-order-form input');
    press('KeyS', 'S', field);
    press('Space', ' ', field);
    expect(text('.intraday-submit')).toBe('买入 100 股');
    expect(stored).toHaveLength(0);
  });

  it('steps on every press of a held Space, its repeats included', () => {
    open();
    press('Space', ' ');
    act(() => {
      fireEvent.keyDown(window, { code: 'Space', key: ' ', repeat: true });
      fireEvent.keyDown(window, { code: 'Space', key: ' ', repeat: true });
    });
    expect(latest().currentBarIndex).toBe(3);
  });

  it('never lets Space press the focused day button, which has just changed its meaning', () => {
    open();
    const dayButton = button('结束今日');
    act(() => fireEvent.click(dayButton));
    dayButton.focus();
    expect(dayButton.textContent).toBe('下一交易日');
    let down = true;
    let up = true;
    act(() => {
      down = fireEvent.keyDown(dayButton, { code: 'Space', key: ' ' });
      up = fireEvent.keyUp(dayButton, { code: 'Space', key: ' ' });
    });
    expect([down, up]).toEqual([false, false]);
    expect(latest().status).toBe('day-ended');
  });

  it('keeps Space from scrolling or pressing a button while it steps', () => {
    open();
    const event = new KeyboardEvent('keydown', {
      code: 'Space',
      key: ' ',
      bubbles: true,
      cancelable: true,
    });
    act(() => {
      window.dispatchEvent(event);
    });
    expect(event.defaultPrevented).toBe(true);
  });
});

describe('orders, toasts and the day', () => {
  it('shows each answer in the toast, a newer one replacing the older, for 2,200 ms', () => {
    open();
    act(() => fireEvent.click(button('买入 100 股')));
    expect(text('.toast')).toBe('委托已按当前分时收盘价成交');
    advance(1_500);
    act(() => fireEvent.click(button('卖出')));
    act(() => fireEvent.change($('.intraday-order-form input'), { target: { value: '' } }));
    expect(text('.intraday-submit')).toBe('卖出 0 股');
    act(() => fireEvent.click(button('卖出 0 股')));
    expect(text('.toast')).toBe('委托数量必须是100股的正整数倍');
    advance(2_199);
    expect(text('.toast')).toBe('委托数量必须是100股的正整数倍');
    advance(1);
    expect(text('.toast')).toBeNull();
  });

  it('refuses to sell what was bought today and sells it the next day', () => {
    open({ session: session({ initialPositionValue: 0 }) });
    act(() => fireEvent.change($('.intraday-order-form input'), { target: { value: '500' } }));
    act(() => fireEvent.click(button('买入 500 股')));
    expect(metric('今日买入')?.textContent).toBe('500');
    expect(metric('可卖数量')?.textContent).toBe('0');
    expect($$('.intraday-day-summary div').map((row) => row.textContent)).toEqual([
      '09:30买入 50010.00',
    ]);
    expect($('.intraday-day-summary b').className).toBe('up-text');

    act(() => fireEvent.click(button('卖出')));
    act(() => fireEvent.click(button('全仓')));
    expect(text('.intraday-submit')).toBe('卖出 0 股');
    act(() => fireEvent.change($('.intraday-order-form input'), { target: { value: '500' } }));
    act(() => fireEvent.click(button('卖出 500 股')));
    expect(text('.toast')).toBe('可卖数量不足（受T+1限制）');
    expect(latest().longQuantity).toBe(500);

    act(() => fireEvent.click(button('结束今日')));
    expect(text('.toast')).toBe('今日训练已结束');
    act(() => fireEvent.click(button('下一交易日')));
    expect(text('.toast')).toBe('已进入下一交易日，昨日买入数量现已可卖');
    expect(metric('可卖数量')?.textContent).toBe('500');
    expect(text('.intraday-day-summary p')).toBe('今日暂无交易');
    act(() => fireEvent.click(button('二分之一')));
    act(() => fireEvent.click(button('卖出 200 股')));
    expect(text('.toast')).toBe('委托已按当前分时收盘价成交');
    expect($('.intraday-day-summary b').className).toBe('down-text');
  });

  it('writes a fill at an exact half cent as the quote does, rounded up', () => {
    const fund = minuteDay(DAYS[0], [1.005, 1.01]);
    open({ session: session({ trainingDays: 1 }, fund, dailyBars([1], '2024-03-01')) });
    act(() => fireEvent.click(button('买入 100 股')));
    expect($('.intraday-quote strong').firstChild?.textContent).toBe('1.01');
    expect(text('.intraday-day-summary em')).toBe('1.01');
    expect(text('.securities-panel-title .latest')).toBe('最新:1.01');
  });

  it('takes a double click on the day button as one click', () => {
    open();
    const dayButton = button('结束今日');
    act(() => {
      fireEvent.click(dayButton, { detail: 1 });
      fireEvent.click(dayButton, { detail: 2 });
    });
    expect(latest().status).toBe('day-ended');
    expect(text('.toast')).toBe('今日训练已结束');
    act(() => {
      fireEvent.click(dayButton, { detail: 1 });
      fireEvent.click(dayButton, { detail: 2 });
    });
    expect(latest()).toMatchObject({ status: 'active', currentDayIndex: 1 });
  });

  it('acts once per press of a held Enter on the day button: one day ends, the next press opens one', () => {
    open();
    holdEnterOn($('.intraday-finish-day'));
    expect(stored.map((s) => s.status)).toEqual(['day-ended']);
    expect(text('.toast')).toBe('今日训练已结束');
    holdEnterOn($('.intraday-next-day'));
    expect(stored.map((s) => [s.status, s.currentDayIndex])).toEqual([
      ['day-ended', 0],
      ['active', 1],
    ]);
  });

  it('places one order per press of a held Enter, and flips autoplay once', () => {
    open();
    holdEnterOn(button('买入 100 股'));
    expect(latest().trades).toHaveLength(1);
    holdEnterOn(playButton() as HTMLElement);
    expect(playButton()?.getAttribute('aria-pressed')).toBe('true');
  });

  it('lists at most the four latest trades of the day, newest first', () => {
    open();
    for (const quantity of ['100', '200', '300', '400', '500']) {
      act(() => fireEvent.change($('.intraday-order-form input'), { target: { value: quantity } }));
      act(() => fireEvent.click(button(`买入 ${quantity} 股`)));
    }
    expect($$('.intraday-day-summary b').map((b) => b.textContent)).toEqual([
      '买入 500',
      '买入 400',
      '买入 300',
      '买入 200',
    ]);
  });

  it('ends the day at the current minute, then opens the next one at its first minute', () => {
    open();
    press('Space', ' ');
    act(() => fireEvent.click(button('结束今日')));
    expect(latest().status).toBe('day-ended');
    expect(latest().daySummaries).toHaveLength(1);
    // The rest of the day stays unseen.
    expect(revealedPoints()).toBe(2);
    expect(
      $$('.intraday-order-form button')
        .filter((b) => (b as HTMLButtonElement).disabled)
        .map((b) => b.textContent),
    ).toEqual(['买入', '卖出', '买入 100 股']);
    // Quick quantities still set the (disabled) field; the keys still choose the side.
    press('KeyS', 's');
    act(() => fireEvent.click(button('全仓')));
    expect(($('.intraday-order-form input') as HTMLInputElement).disabled).toBe(true);
    expect(($('.intraday-order-form input') as HTMLInputElement).value).toBe(
      String(latest().longQuantity),
    );

    act(() => fireEvent.click(button('下一交易日')));
    expect(latest()).toMatchObject({
      status: 'active',
      currentDayIndex: 1,
      currentBarIndex: MINUTES_A_DAY,
    });
    expect(text('.intraday-title span')).toBe('第 2 / 3 个交易日');
    expect(text('.intraday-progress em')).toBe('今日进度 0%');
    expect(revealedPoints()).toBe(1);
  });

  it('answers the end of the last day and leaves from the review button', () => {
    const onBack = vi.fn();
    open({ session: { ...session(), currentDayIndex: 2, currentBarIndex: 9 }, onBack });
    act(() => fireEvent.click(button('结束今日')));
    expect(text('.toast')).toBe('全部训练日已完成');
    act(() => fireEvent.click(button('查看总复盘')));
    expect(onBack).toHaveBeenCalledTimes(1);
  });
});

describe('the blind check', () => {
  // Drawing coordinates are numbers that may spell anything ("126.60000000000002"); everything
  // else a trainee could read, text and every other attribute, is searched.
  const geometryAttributes = new Set([
    'x',
    'y',
    'x1',
    'x2',
    'y1',
    'y2',
    'cx',
    'cy',
    'r',
    'points',
    'width',
    'height',
    'style',
    'transform',
    'stroke-width',
  ]);
  const readable = () =>
    [
      document.body.textContent ?? '',
      ...[...document.body.querySelectorAll('*')].flatMap((element) =>
        [...element.attributes].filter((a) => !geometryAttributes.has(a.name)).map((a) => a.value),
      ),
    ].join('\n');
  const blindLeaks = (html: string) => {
    const found: string[] = [];
    if (html.includes('浦发银行')) found.push('name');
    if (html.includes('600000')) found.push('code');
    const date = html.match(/\d{4}-\d{2}-\d{2}/);
    if (date) found.push(date[0]);
    return found;
  };

  it('shows no name, code or date anywhere while the day is active, on either tab, and all of them once it ends', () => {
    open();
    act(() => fireEvent.click(button('买入 100 股')));
    press('Space', ' ');
    expect(blindLeaks(readable())).toEqual([]);
    act(() => fireEvent.click(button('日K参考')));
    expect(blindLeaks(readable())).toEqual([]);
    act(() => fireEvent.click(button('分时')));

    act(() => fireEvent.click(button('结束今日')));
    expect(text('.intraday-quote b')).toBe('浦发银行');
    expect(text('.intraday-quote span')).toBe('600000');
    expect(text('.intraday-title span')).toBe('2024-03-04 · 第 1 / 3 天');
    act(() => fireEvent.click(button('下一交易日')));
    expect(blindLeaks(readable())).toEqual([]);
  });

  it('shows everything while a session without blinds is active', () => {
    open({ session: session({ hideDate: false, hideInstrument: false }) });
    expect(blindLeaks(readable())).toEqual(['name', 'code', '2024-03-04']);
  });
});

describe('the KDJ panel and the crosshair', () => {
  it('starts as remembered and reports every change of the choice', () => {
    const onShowKdjChange = vi.fn();
    open({ initialShowKdj: true, onShowKdjChange });
    expect($('.intraday-charts').classList.contains('with-kdj')).toBe(true);
    expect($('.securities-kdj-panel')).not.toBeNull();
    const toggle = $('.intraday-indicator-add > button');
    expect(toggle.className).toBe('active');
    expect(toggle.title).toBe('添加或关闭指标');
    act(() => fireEvent.click(toggle));
    expect(text('.intraday-indicator-add > div button')).toBe('✓KDJ');
    act(() => fireEvent.click($('.intraday-indicator-add > div button')));
    expect(onShowKdjChange).toHaveBeenCalledWith(false);
    expect($('.securities-kdj-panel')).toBeNull();
    expect($('.intraday-indicator-add > div')).toBeNull();
    expect($('.intraday-charts').classList.contains('with-kdj')).toBe(false);

    // A press outside closes the menu without a change.
    act(() => fireEvent.click(toggle));
    act(() => fireEvent.pointerDown($('.intraday-sidebar')));
    expect($('.intraday-indicator-add > div')).toBeNull();
    expect(onShowKdjChange).toHaveBeenCalledTimes(1);

    // The choice stays over a day change and acts on the daily chart too.
    act(() => fireEvent.click(toggle));
    act(() => fireEvent.click($('.intraday-indicator-add > div button')));
    act(() => fireEvent.click(button('结束今日')));
    act(() => fireEvent.click(button('下一交易日')));
    expect($('.securities-kdj-panel')).not.toBeNull();
    act(() => fireEvent.click(button('日K参考')));
    expect($('.chart-shell').dataset.indicators).toBe('MACD,KDJ');
    expect($('.intraday-indicator-add')).not.toBeNull();
  });

  it('toggles on a double click, follows the pointer and survives a visit to the daily tab', () => {
    open();
    const panel = $('.securities-price-panel');
    vi.spyOn(panel, 'getBoundingClientRect').mockReturnValue({
      left: 0,
      top: 0,
      width: 1140,
      height: 354,
    } as DOMRect);
    act(() => fireEvent.doubleClick(panel, { clientX: 570, clientY: 183 }));
    expect(panel.className).toBe('securities-price-panel intraday crosshair-active');
    expect($('.intraday-crosshair-vertical').style.left).toBe('50%');
    expect($('.intraday-crosshair-horizontal')).not.toBeNull();

    act(() => fireEvent.mouseMove(panel, { clientX: 10, clientY: 100 }));
    expect($('.intraday-crosshair-vertical').style.left).toBe(`${(10 / 1140) * 100}%`);

    act(() => fireEvent.click(button('日K参考')));
    expect($('.intraday-crosshair-vertical')).toBeNull();
    act(() => fireEvent.click(button('分时')));
    expect($('.intraday-crosshair-vertical').style.left).toBe(`${(10 / 1140) * 100}%`);

    act(() => fireEvent.doubleClick($('.securities-price-panel'), { clientX: 570, clientY: 183 }));
    expect($('.intraday-crosshair-vertical')).toBeNull();
    act(() => fireEvent.mouseMove($('.securities-price-panel'), { clientX: 300, clientY: 100 }));
    expect($('.intraday-crosshair-vertical')).toBeNull();
  });

  it('redraws only the crosshair when the pointer moves', () => {
    open({ initialShowKdj: true });
    const panel = $('.securities-price-panel');
    act(() => fireEvent.doubleClick(panel, { clientX: 5, clientY: 5 }));
    const sidebarRenders = vi.mocked(figures.primaryMetrics).mock.calls.length;
    const lineRenders = lines.drawn;
    for (let x = 0; x < 20; x++) act(() => fireEvent.mouseMove(panel, { clientX: x, clientY: 8 }));
    expect(vi.mocked(figures.primaryMetrics).mock.calls.length).toBe(sidebarRenders);
    expect(lines.drawn).toBe(lineRenders);
    // A step redraws them.
    press('Space', ' ');
    expect(vi.mocked(figures.primaryMetrics).mock.calls.length).toBeGreaterThan(sidebarRenders);
    expect(lines.drawn).toBeGreaterThan(lineRenders);
  });
});

describe('a stored session this version does not fully understand', () => {
  it('still lets the trainee leave when its status is unknown', () => {
    const onBack = vi.fn();
    open({ session: { ...session(), status: 'paused' as IntradaySession['status'] }, onBack });
    expect(stepButton()).toHaveProperty('disabled', true);
    act(() => fireEvent.click(button('查看总复盘')));
    expect(onBack).toHaveBeenCalledTimes(1);
  });
});

describe('the instrument placeholder', () => {
  it('shows whatever instrument the root hands over once revealed', () => {
    open({
      session: session({ hideInstrument: false }),
      instrument: testInstrument({ name: '股票600000' }),
    });
    expect(text('.intraday-quote b')).toBe('股票600000');
  });
});
