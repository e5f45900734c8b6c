// @vitest-environment jsdom
import { cleanup, fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { Bar } from '../../market/market-types';
import { defaultThemeSettings, type ThemeSettings } from '../../theme/theme-settings';
import { IntradayPricePanel, type IntradayPricePanelProps } from './intraday-price-panel';
import { KdjPanel } from './kdj-panel';
import { MacdPanel } from './macd-panel';
import { VolumePanel } from './volume-panel';

const theme: ThemeSettings = {
  ...defaultThemeSettings,
  textColor: '#000001',
  upColor: '#000002',
  downColor: '#000003',
  gridColor: '#000004',
  borderColor: '#000005',
  volumeUpColor: '#000006',
  volumeDownColor: '#000007',
  macdUpColor: '#000008',
  macdDownColor: '#000009',
};

function minute(index: number, close: number, fields: Partial<Bar> = {}): Bar {
  const m = 571 + index;
  const date = `2024-01-02 ${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`;
  return {
    date,
    open: close,
    high: close + 0.01,
    low: close - 0.01,
    close,
    volume: 100,
    ...fields,
  };
}

function texts(container: Element, selector: string): string[] {
  return [...container.querySelectorAll(selector)].map((element) => element.textContent ?? '');
}

function attr(element: Element | null, name: string): number {
  return Number(element?.getAttribute(name));
}

describe('MacdPanel', () => {
  const settings = { fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 };

  it('shows zeros over a single bar, with the zero line at 90', () => {
    const { container } = render(
      <MacdPanel bars={[minute(0, 10)]} totalSlots={241} theme={theme} settings={settings} />,
    );
    expect(container.firstElementChild?.className).toBe('securities-macd-panel');
    expect(texts(container, '.securities-panel-title > *')).toEqual([
      'MACD(12,26,9)',
      'MACD:0.000',
      'DIF:0.000',
      'DEA:0.000',
    ]);
    expect(attr(container.querySelector('.zero-line'), 'y1')).toBeCloseTo(90, 9);
    expect(container.querySelector('.zero-line')?.getAttribute('stroke')).toBe(theme.borderColor);
    expect(texts(container, '.axis-text')).toEqual(['0.000', '0.000', '0.000']);
    expect([...container.querySelectorAll('.grid-line')].map((line) => attr(line, 'y1'))).toEqual([
      34, 62, 90, 118,
    ]);
    expect(container.querySelector('.dif')?.getAttribute('points')).toBe('0,56');
  });

  it('colours the histogram by sign and centres each bar on its slot', () => {
    const bars = [10, 10.5, 11, 10.2, 9.5].map((close, i) => minute(i, close));
    const { container } = render(
      <MacdPanel bars={bars} totalSlots={5} theme={theme} settings={settings} />,
    );
    const histogram = [...container.querySelectorAll('.histogram')];
    expect(histogram.map((line) => attr(line, 'x1'))).toEqual([10.5, 290.5, 570.5, 850.5, 1130.5]);
    expect(histogram.map((line) => line.getAttribute('stroke'))).toEqual([
      theme.macdUpColor,
      theme.macdUpColor,
      theme.macdUpColor,
      theme.macdUpColor,
      theme.macdDownColor,
    ]);
    const [histogramText] = [
      ...container.querySelectorAll<HTMLElement>('.securities-panel-title span'),
    ];
    expect(histogramText.textContent).toBe('MACD:-0.011');
    expect(histogramText.style.color).toBe('rgb(0, 0, 9)');
  });
});

describe('VolumePanel', () => {
  it('groups its axis texts and scales bars to the largest volume', () => {
    const bars = [minute(0, 10, { volume: 12_345, open: 9.9 }), minute(1, 9.8, { volume: 1000 })];
    const { container } = render(
      <VolumePanel
        bars={bars}
        totalSlots={241}
        caption="真实1分钟成交量 · 未来数据已隐藏"
        theme={theme}
      />,
    );
    expect(container.firstElementChild?.className).toBe('securities-volume-panel');
    expect(texts(container, '.securities-panel-title > *')).toEqual([
      'VOL',
      '真实1分钟成交量 · 未来数据已隐藏',
      'MA5:--',
      'MA10:--',
    ]);
    expect(texts(container, '.axis-text')).toEqual(['0', '6,173', '12,345']);
    expect(container.querySelector('.ma5')).toBeNull();
    const rects = [...container.querySelectorAll('rect')];
    const slot = 1120 / 241;
    const width = Math.min(2, 0.42 * slot);
    expect(attr(rects[1], 'x')).toBeCloseTo(10 + slot + (slot - width) / 2, 9);
    expect(attr(rects[0], 'height')).toBeCloseTo(92, 9);
    expect(attr(rects[0], 'y')).toBeCloseTo(12, 9);
    expect(rects.map((rect) => rect.getAttribute('fill'))).toEqual([
      theme.volumeUpColor,
      theme.volumeDownColor,
    ]);
  });

  it('draws the volume averages from the fifth minute on the bars’ scale', () => {
    const bars = [100, 200, 300, 400, 500, 600].map((volume, i) => minute(i, 10, { volume }));
    const { container } = render(
      <VolumePanel bars={bars} totalSlots={241} caption="" theme={theme} />,
    );
    expect(texts(container, '.securities-panel-title span').slice(1)).toEqual([
      'MA5:400',
      'MA10:--',
    ]);
    // MA5 values 300 and 400 on a scale of 600 over 92 units.
    const x4 = (4 / 240) * 1120;
    const x5 = (5 / 240) * 1120;
    expect(container.querySelector('.ma5')?.getAttribute('points')).toBe(
      `${x4},46 ${x5},${92 - (400 / 600) * 92}`,
    );
    expect(container.querySelector('.ma10')).toBeNull();
  });
});

describe('a revealed minute', () => {
  it('adds its shapes without touching those of the minutes before while the scale stays', () => {
    const bars = [900, 300, 500, 700].map((volume, i) => minute(i, 10 + i * 0.01, { volume }));
    const { container, rerender } = render(
      <VolumePanel bars={bars} totalSlots={241} caption="" theme={theme} />,
    );
    const before = [...container.querySelectorAll('rect')];
    const changed = new Set<Node>();
    const observer = new MutationObserver((records) =>
      records.forEach((record) => changed.add(record.target)),
    );
    observer.observe(container, { attributes: true, subtree: true, characterData: true });
    rerender(
      <VolumePanel
        bars={[...bars, minute(4, 10.05, { volume: 400 })]}
        totalSlots={241}
        caption=""
        theme={theme}
      />,
    );
    const records = observer.takeRecords();
    records.forEach((record) => changed.add(record.target));
    observer.disconnect();
    expect(container.querySelectorAll('rect')).toHaveLength(5);
    expect(before.filter((rect) => changed.has(rect))).toEqual([]);
    expect(container.querySelector('.ma5')?.getAttribute('points')).not.toBe('');
  });

  // Past several runs of shapes, with a largest volume late in the day that rescales every bar, a
  // MACD that changes sign, and a last minute that is still filling where a run ends: each
  // drawing is what a fresh one over the same bars is.
  it.each([
    [
      'volume',
      (bars: Bar[]) => <VolumePanel bars={bars} totalSlots={241} caption="" theme={theme} />,
    ],
    [
      'MACD',
      (bars: Bar[]) => (
        <MacdPanel
          bars={bars}
          totalSlots={241}
          theme={theme}
          settings={{ fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 }}
        />
      ),
    ],
  ])('draws the %s panel grown minute by minute as it draws it afresh', (_name, panel) => {
    const day = Array.from({ length: 100 }, (_, i) =>
      minute(i, 10 + Math.sin(i / 9) * 0.3, { volume: i === 70 ? 5000 : 200 + ((i * 37) % 300) }),
    );
    // The run of minutes 32 to 63 is full when its last minute changes again.
    const filling = [...day.slice(0, 63), minute(63, 9.5, { open: 10.4, volume: 450 })];
    const shown = [...Array.from({ length: 64 }, (_, n) => day.slice(0, n + 1)), filling];
    for (let n = 65; n <= day.length; n += 1) shown.push(day.slice(0, n));
    const grown = render(panel(shown[0] as Bar[]));
    for (const [k, bars] of shown.entries()) {
      grown.rerender(panel(bars));
      if (![30, 31, 32, 63, 64, 65, 70, 71, 100].includes(k)) continue;
      const fresh = render(panel(bars));
      expect(grown.container.innerHTML, `step ${k}`).toBe(fresh.container.innerHTML);
      fresh.unmount();
    }
  });

  it('extends MACD and KDJ to the values of the whole day computed afresh', () => {
    const macdSettings = { fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 };
    const kdjSettings = { period: 9, kSmoothing: 3, dSmoothing: 3 };
    const day = Array.from({ length: 30 }, (_, i) => minute(i, 10 + Math.sin(i / 3) * 0.2));
    const macd = render(
      <MacdPanel bars={day.slice(0, 1)} totalSlots={241} theme={theme} settings={macdSettings} />,
    );
    const kdj = render(
      <KdjPanel bars={day.slice(0, 1)} totalSlots={241} theme={theme} settings={kdjSettings} />,
    );
    for (let n = 2; n <= day.length; n += 1) {
      macd.rerender(
        <MacdPanel bars={day.slice(0, n)} totalSlots={241} theme={theme} settings={macdSettings} />,
      );
      kdj.rerender(
        <KdjPanel bars={day.slice(0, n)} totalSlots={241} theme={theme} settings={kdjSettings} />,
      );
    }
    const grown = [macd.container.innerHTML, kdj.container.innerHTML];
    cleanup();
    const fresh = [
      render(<MacdPanel bars={day} totalSlots={241} theme={theme} settings={macdSettings} />)
        .container.innerHTML,
      render(<KdjPanel bars={day} totalSlots={241} theme={theme} settings={kdjSettings} />)
        .container.innerHTML,
    ];
    expect(grown).toEqual(fresh);
  });
});

describe('changed indicator settings', () => {
  // Quiet days, whose scales stay as they are under either settings: the MACD within 0 to 0.0001,
  // K, D and J within 0 to 100.
  const quietMacd = Array.from({ length: 30 }, (_, i) => minute(i, 10 + i * 0.000002));
  const quietKdj = Array.from({ length: 30 }, (_, i) =>
    minute(i, 10 + Math.sin(i / 6) * 0.2, {
      high: 10.05 + Math.sin(i / 6) * 0.2,
      low: 9.95 + Math.sin(i / 6) * 0.2,
    }),
  );
  const cases = [
    {
      name: 'MACD',
      panel: (settings: number[]) => {
        const [fastPeriod = 0, slowPeriod = 0, signalPeriod = 0] = settings;
        return (
          <MacdPanel
            bars={quietMacd}
            totalSlots={241}
            theme={theme}
            settings={{ fastPeriod, slowPeriod, signalPeriod }}
          />
        );
      },
      before: [12, 26, 9],
      after: [6, 13, 5],
    },
    {
      name: 'KDJ',
      panel: (settings: number[]) => {
        const [period = 0, kSmoothing = 0, dSmoothing = 0] = settings;
        return (
          <KdjPanel
            bars={quietKdj}
            totalSlots={241}
            theme={theme}
            settings={{ period, kSmoothing, dSmoothing }}
          />
        );
      },
      before: [9, 3, 3],
      after: [5, 3, 3],
    },
  ];

  it.each(cases)('$name: new settings redraw the lines of the whole day', (c) => {
    const shown = render(c.panel(c.before));
    shown.rerender(c.panel(c.after));
    const changed = shown.container.innerHTML;
    cleanup();
    expect(changed).toBe(render(c.panel(c.after)).container.innerHTML);
  });
});

describe('KdjPanel', () => {
  it('keeps a 0-to-100 series on the scale -6 to 106', () => {
    const bars = Array.from({ length: 4 }, (_, i) => minute(i, 10));
    const settings = { period: 9, kSmoothing: 3, dSmoothing: 3 };
    const { container } = render(
      <KdjPanel bars={bars} totalSlots={241} theme={theme} settings={settings} />,
    );
    expect(container.firstElementChild?.className).toBe('securities-kdj-panel');
    expect(texts(container, '.securities-panel-title > *')).toEqual([
      'KDJ(9,3,3)',
      'K:50.00',
      'D:50.00',
      'J:50.00',
    ]);
    const lines = [...container.querySelectorAll('.reference-line')];
    expect(lines.map((line) => attr(line, 'y1'))).toEqual([
      104 - (26 / 112) * 70,
      104 - (86 / 112) * 70,
      104 - (56 / 112) * 70,
    ]);
    expect(lines.map((line) => line.getAttribute('stroke'))).toEqual([
      theme.gridColor,
      theme.gridColor,
      theme.borderColor,
    ]);
  });

  it('shows zeros without bars', () => {
    const settings = { period: 9, kSmoothing: 3, dSmoothing: 3 };
    const { container } = render(
      <KdjPanel bars={[]} totalSlots={241} theme={theme} settings={settings} />,
    );
    expect(texts(container, '.securities-panel-title span')).toEqual([
      'K:0.00',
      'D:0.00',
      'J:0.00',
    ]);
  });
});

function priceProps(): IntradayPricePanelProps {
  const revealed = [minute(0, 10.02), minute(1, 10.08), minute(2, 9.97)];
  return {
    revealed,
    totalBars: 241,
    previousClose: 10,
    lowerLimitPrice: 9,
    upperLimitPrice: 11,
    averages: [10.02, 10.05, 10.03],
    trades: [
      { date: revealed[1].date, price: 10.08, action: 'BUY' },
      { date: revealed[2].date, price: 9.97, action: 'SELL' },
      { date: '2024-01-02 14:00', price: 10, action: 'BUY' },
    ],
    theme,
    crosshairEnabled: false,
    crosshair: null,
    onCrosshairToggle: () => {},
    onCrosshairMove: () => {},
  };
}

describe('IntradayPricePanel', () => {
  const base = priceProps();

  it('labels eleven price levels against the previous close, unsigned and coloured', () => {
    const { container } = render(<IntradayPricePanel {...base} />);
    const levels = [...container.querySelectorAll('.price-level')];
    expect(levels.map((level) => level.firstElementChild?.textContent)).toEqual([
      '9.90',
      '9.92',
      '9.94',
      '9.96',
      '9.98',
      '10.00',
      '10.02',
      '10.04',
      '10.06',
      '10.08',
      '10.10',
    ]);
    expect(levels.map((level) => level.lastElementChild?.textContent).slice(3, 8)).toEqual([
      '0.40%',
      '0.20%',
      '0.00%',
      '0.20%',
      '0.40%',
    ]);
    expect(levels.map((level) => level.getAttribute('fill')).slice(4, 7)).toEqual([
      theme.downColor,
      theme.textColor,
      theme.upColor,
    ]);
    expect(attr(levels[0].firstElementChild, 'y')).toBe(328);
    expect(texts(container, '.securities-panel-title > *')).toEqual([
      '分时',
      '均价:10.03',
      '最新:9.97',
      '昨收:10.00',
    ]);
  });

  // Each figure lands on an exact half cent, which toFixed reads from the double just below it.
  const textOf = (selector: string) => (container: Element) =>
    container.querySelector(selector)?.textContent;
  const cent = { revealed: [minute(0, 1), minute(1, 1.01)], previousClose: 1 };
  const halfCent: [string, Partial<IntradayPricePanelProps>, (c: Element) => unknown, string][] = [
    ['the average', { ...cent, averages: [1, 1.005] }, textOf('.average'), '均价:1.01'],
    [
      'the latest close',
      { ...cent, revealed: [minute(0, 1.005)], averages: [1.005] },
      textOf('.latest'),
      '最新:1.01',
    ],
    [
      'the previous close',
      { ...cent, averages: [1, 1.005], previousClose: 1.005 },
      textOf('.securities-panel-title span:last-child'),
      '昨收:1.01',
    ],
    [
      'the top price level of a ±0.75 % scale',
      { revealed: [minute(0, 10.05)], averages: [10.05] },
      (container) => texts(container, '.price-level text:first-child')[10],
      '10.08',
    ],
    [
      'the crosshair at the top of that scale',
      {
        revealed: [minute(0, 10.05)],
        averages: [10.05],
        crosshairEnabled: true,
        crosshair: { xRatio: 0, yRatio: 0, price: 10.075 },
      },
      textOf('.intraday-crosshair-horizontal text'),
      '10.08',
    ],
  ];
  it.each(halfCent)('rounds %s up from an exact half cent', (_, props, read, expected) => {
    const { container } = render(<IntradayPricePanel {...base} trades={[]} {...props} />);
    expect(read(container)).toBe(expected);
  });

  it('shows the limit prices once the day has reached its limit', () => {
    const { container } = render(
      <IntradayPricePanel {...base} revealed={[minute(0, 11)]} averages={[10.6]} trades={[]} />,
    );
    const levels = texts(container, '.price-level text:first-child');
    expect([levels[0], levels[10]]).toEqual(['9.00', '11.00']);
  });

  it('marks trades at their minute and skips one with no revealed minute', () => {
    const { container } = render(<IntradayPricePanel {...base} />);
    const markers = [...container.querySelectorAll('.trade-marker')];
    expect(markers).toHaveLength(2);
    const [buy, sell] = markers;
    expect(attr(buy.querySelector('circle'), 'cx')).toBeCloseTo(10 + (1 / 240) * 1120, 9);
    expect(attr(buy.querySelector('circle'), 'cy')).toBeCloseTo(324 - 0.9 * 282, 9);
    expect(buy.textContent).toBe('B');
    expect(attr(buy.querySelector('text'), 'y')).toBeCloseTo(324 - 0.9 * 282 + 15, 9);
    expect(buy.querySelector('circle')?.getAttribute('fill')).toBe(theme.upColor);
    expect(sell.textContent).toBe('S');
    expect(attr(sell.querySelector('text'), 'y')).toBeCloseTo(324 - 0.35 * 282 - 9, 9);
    expect(sell.querySelector('circle')?.getAttribute('fill')).toBe(theme.downColor);
  });

  it('draws a single revealed minute as a point at the left edge', () => {
    const { container } = render(
      <IntradayPricePanel {...base} revealed={[minute(0, 10)]} averages={[10]} trades={[]} />,
    );
    const y = container.querySelector('.price-line')?.getAttribute('points');
    expect(y).toBe('0,141');
    expect(container.querySelector('.average-line')?.getAttribute('points')).toBe('0,141');
    expect(container.querySelector('.price-area')?.getAttribute('points')).toBe(
      '0,282 0,141 0,282',
    );
    expect(attr(container.querySelector('.previous-close-line'), 'y1')).toBeCloseTo(183, 9);
  });

  it('puts the time labels on the vertical grid lines, with no label for 13:00', () => {
    const { container } = render(<IntradayPricePanel {...base} />);
    const labels = [...container.querySelectorAll('.time-label')];
    expect(labels.map((label) => label.textContent)).toEqual([
      '09:30',
      '10:00',
      '10:30',
      '11:00',
      '11:30',
      '13:30',
      '14:00',
      '14:30',
      '15:00',
    ]);
    expect(labels.map((label) => attr(label, 'x'))).toEqual([
      10, 150, 290, 430, 570, 710, 850, 990, 1130,
    ]);
    expect(labels.map((label) => label.getAttribute('text-anchor'))).toEqual([
      'start',
      ...Array<string>(7).fill('middle'),
      'end',
    ]);
  });

  it('draws the horizontal crosshair only while it is on', () => {
    const crosshair = { xRatio: 0.3, yRatio: 0.5, price: 10 };
    const off = render(<IntradayPricePanel {...base} crosshair={crosshair} />);
    expect(off.container.querySelector('.intraday-crosshair-horizontal')).toBeNull();
    expect(off.container.firstElementChild?.className).toBe('securities-price-panel intraday');
    cleanup();
    const { container } = render(
      <IntradayPricePanel {...base} crosshairEnabled crosshair={crosshair} />,
    );
    expect(container.firstElementChild?.className).toBe(
      'securities-price-panel intraday crosshair-active',
    );
    const group = container.querySelector('.intraday-crosshair-horizontal');
    expect(attr(group?.querySelector('line') ?? null, 'y1')).toBe(183);
    expect(attr(group?.querySelector('rect') ?? null, 'y')).toBe(173);
    expect(group?.querySelector('rect')?.getAttribute('fill')).toBe(theme.panelHeaderBackground);
    expect(group?.querySelector('text')?.textContent).toBe('10.00');
  });

  it('reports pointer moves only while the crosshair is on, and double-clicks always', () => {
    const onCrosshairMove = vi.fn();
    const onCrosshairToggle = vi.fn();
    const props = { ...base, onCrosshairMove, onCrosshairToggle };
    const { container, rerender } = render(<IntradayPricePanel {...props} />);
    const panel = container.firstElementChild as HTMLElement;
    panel.getBoundingClientRect = () => ({
      left: 0,
      top: 0,
      width: 1140,
      height: 354,
      right: 1140,
      bottom: 354,
      x: 0,
      y: 0,
      toJSON: () => ({}),
    });
    fireEvent.mouseMove(panel, { clientX: 570, clientY: 183 });
    expect(onCrosshairMove).not.toHaveBeenCalled();
    fireEvent.doubleClick(panel, { clientX: 570, clientY: 183 });
    expect(onCrosshairToggle).toHaveBeenCalledTimes(1);
    const position = onCrosshairToggle.mock.calls[0][0] as {
      xRatio: number;
      yRatio: number;
      price: number;
    };
    expect(position.xRatio).toBeCloseTo(0.5, 9);
    expect(position.yRatio).toBeCloseTo(0.5, 9);
    expect(position.price).toBeCloseTo(10, 9);
    rerender(<IntradayPricePanel {...props} crosshairEnabled />);
    fireEvent.mouseMove(panel, { clientX: 10, clientY: 42 });
    expect(onCrosshairMove).toHaveBeenCalledWith({
      xRatio: 0,
      yRatio: 0,
      price: expect.closeTo(10.1, 9) as number,
    });
  });
});

describe('under a caption that reaches into the drawing', () => {
  // The panel laid out `height` px high under its 30 px caption, as on a small screen.
  function laidOut(height: number) {
    vi.spyOn(HTMLElement.prototype, 'clientHeight', 'get').mockImplementation(function (
      this: HTMLElement,
    ) {
      return this.className.startsWith('securities-') && !this.className.includes('title')
        ? height
        : 0;
    });
    vi.spyOn(HTMLElement.prototype, 'offsetHeight', 'get').mockImplementation(function (
      this: HTMLElement,
    ) {
      return this.className === 'securities-panel-title' ? 30 : 0;
    });
  }

  /** Text boxes as the placement measures them without a canvas: 0.6 em a character, 7.5 above and 2 below the baseline. */
  function textBoxes(container: Element, selector: string) {
    return [...container.querySelectorAll(selector)].map((text) => {
      const x = attr(text, 'x');
      const y = attr(text, 'y');
      const width = (text.textContent ?? '').length * 6;
      const anchor = text.getAttribute('text-anchor');
      const left = anchor === 'end' ? x - width : x;
      return { text: text.textContent, left, right: left + width, top: y - 7.5, bottom: y + 2 };
    });
  }
  const overlap = (a: { left: number; right: number; top: number; bottom: number }, b: typeof a) =>
    a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

  it('keeps the volume bars and the largest volume below the caption', () => {
    laidOut(82);
    const depth = (30 / 82) * 118;
    const bars = [minute(0, 10, { volume: 105_900 }), minute(1, 10.01, { volume: 30_000 })];
    const { container } = render(
      <VolumePanel
        bars={bars}
        totalSlots={241}
        caption="真实1分钟成交量 · 未来数据已隐藏"
        theme={theme}
      />,
    );
    const tallest = container.querySelector('rect');
    expect(attr(tallest, 'y')).toBeGreaterThanOrEqual(depth);
    expect(attr(tallest, 'y') + attr(tallest, 'height')).toBeCloseTo(104, 9);
    const axis = textBoxes(container, '.axis-text');
    expect(axis.map((box) => box.text)).toEqual(['0', '52,950', '105,900']);
    for (const box of axis) expect(box.top).toBeGreaterThanOrEqual(depth);
  });

  it('keeps MACD’s scale texts below the caption and apart when the top lies just above zero', () => {
    laidOut(92);
    const depth = (30 / 92) * 126;
    // A falling day: every value below zero, so the top of the scale lies just above the zero line.
    const bars = Array.from({ length: 40 }, (_, i) => minute(i, 10 - i * 0.004));
    const { container } = render(
      <MacdPanel
        bars={bars}
        totalSlots={241}
        theme={theme}
        settings={{ fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 }}
      />,
    );
    const axis = textBoxes(container, '.axis-text');
    expect(axis.map((box) => box.text)).toEqual(['-0.028', '0.000', '0.002']);
    for (const box of axis) expect(box.top).toBeGreaterThanOrEqual(depth);
    expect(overlap(axis[1], axis[2])).toBe(false);
    expect(axis[2].bottom).toBeLessThanOrEqual(axis[1].top);
    // The lines start below the caption too.
    expect(container.querySelector('.dif')?.parentElement?.getAttribute('transform')).toBe(
      `translate(10, ${depth + 3})`,
    );
  });

  it('moves a price level’s text off the lines and the marker that start on it', () => {
    laidOut(300);
    // The day opens at the previous close and a buy lands on the second minute there.
    const revealed = [minute(0, 10), minute(1, 10), minute(2, 10.01), minute(3, 10.03)];
    const trades = [{ date: revealed[1].date, price: 10, action: 'BUY' as const }];
    const { container } = render(
      <IntradayPricePanel
        {...priceProps()}
        revealed={revealed}
        averages={[10, 10, 10.003, 10.01]}
        trades={trades}
      />,
    );
    const prices = textBoxes(container, '.price-level text:not([text-anchor])');
    const flat = prices.find((box) => box.text === '10.00');
    expect(flat).toBeDefined();
    const line = (container.querySelector('.price-line')?.getAttribute('points') ?? '')
      .split(' ')
      .map((point) => {
        const [x, y] = point.split(',').map(Number);
        return { x: x + 10, y: y + 42 };
      });
    for (let i = 0; i + 1 < line.length; i += 1) {
      const [a, b] = [line[i], line[i + 1]];
      const segment = {
        left: Math.min(a.x, b.x),
        right: Math.max(a.x, b.x),
        top: Math.min(a.y, b.y) - 0.5,
        bottom: Math.max(a.y, b.y) + 0.5,
      };
      expect(overlap(flat as NonNullable<typeof flat>, segment)).toBe(false);
    }
    const dot = container.querySelector('.trade-marker circle');
    const marker = {
      left: attr(dot, 'cx') - 3.2,
      right: attr(dot, 'cx') + 3.2,
      top: attr(dot, 'cy') - 3.2,
      bottom: attr(dot, 'cy') + 15,
    };
    expect(overlap(flat as NonNullable<typeof flat>, marker)).toBe(false);
    for (const box of prices) expect(box.top).toBeGreaterThanOrEqual((30 / 300) * 354);
  });
});
