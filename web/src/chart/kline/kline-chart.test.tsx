// @vitest-environment jsdom
import { act, fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { Bar } from '../../market/market-types';
import { KLineChart, type KLineChartProps } from './kline-chart';
import { chartProps } from './kline-chart.fixtures';

function bars(count: number): Bar[] {
  return Array.from({ length: count }, (_, i) => ({
    date: `2024-03-${String((i % 28) + 1).padStart(2, '0')}`,
    open: 10 + i * 0.1,
    high: 10.5 + i * 0.1,
    low: 9.5 + i * 0.1,
    close: 10.2 + i * 0.1,
    volume: 1000 + i,
  }));
}

function props(overrides: Partial<KLineChartProps> = {}): KLineChartProps {
  return chartProps(bars(300), { hideDate: true, blindStartIndex: 200, ...overrides });
}

const shell = (container: HTMLElement) => container.querySelector('.chart-shell') as HTMLElement;

describe('KLineChart', () => {
  it('describes itself in data attributes and shows the latest values in the legends', () => {
    const { container } = render(<KLineChart {...props({ indicators: ['KDJ', 'MACD'] })} />);
    expect(shell(container).dataset).toMatchObject({
      period: 'day',
      indicators: 'KDJ,MACD',
      visibleCount: '115',
      barCount: '300',
    });
    // One canvas takes all pointer input, then the legends in pane order.
    expect(
      [...shell(container).children].map((e) => `${e.tagName.toLowerCase()}.${e.className}`),
    ).toEqual([
      'canvas.market-canvas tool-cursor',
      'div.ma-legend',
      'div.volume-legend',
      'div.indicator-legend',
      'div.indicator-legend',
    ]);
    const ma = [...container.querySelectorAll('.ma-legend span')].map((s) => s.textContent);
    // Close of the latest bar is 10.2 + 29.9 = 40.1; MA5 over the last five closes.
    expect(ma).toEqual(['MA5:39.90', 'MA10:39.65', 'MA20:39.15', 'MA60:37.15']);
    expect(container.querySelector('.volume-legend')?.textContent).toBe('VOLMA5:1297MA10:1295');
    const legends = [...container.querySelectorAll('.indicator-legend b')].map(
      (b) => b.textContent,
    );
    expect(legends).toEqual(['MACD(12,26,9)', 'KDJ(9,3,3)']);
  });

  it('shows "--" for every value without bars', () => {
    const { container } = render(<KLineChart {...props({ bars: [], currentIndex: 0 })} />);
    const texts = [
      ...container.querySelectorAll('.ma-legend span, .volume-legend span, .indicator-legend span'),
    ].map((s) => s.textContent ?? '');
    expect(texts.length).toBeGreaterThan(0);
    for (const text of texts) expect(text).toMatch(/:--$/);
    expect(shell(container).dataset.barCount).toBe('0');
  });

  it('zooms with the arrow keys, but not while a text field has the focus', () => {
    const { container } = render(
      <>
        <input aria-label="qty" />
        <KLineChart {...props()} />
      </>,
    );
    act(() => void fireEvent.keyDown(window, { key: 'ArrowUp' }));
    expect(shell(container).dataset.visibleCount).toBe('96');
    act(() => void fireEvent.keyDown(window, { key: 'ArrowDown' }));
    expect(shell(container).dataset.visibleCount).toBe('115');
    const input = container.querySelector('input') as HTMLInputElement;
    act(() => void fireEvent.keyDown(input, { key: 'ArrowUp' }));
    expect(shell(container).dataset.visibleCount).toBe('115');
  });

  it('Delete reports the selected drawing, except from a text field', () => {
    const onDeleteAnnotation = vi.fn();
    const annotation = {
      id: 'a1',
      type: 'rect' as const,
      color: '#00ff00',
      points: [
        { barIndex: 250, price: 30 },
        { barIndex: 280, price: 36 },
      ],
    };
    const { container } = render(
      <>
        <textarea aria-label="note" />
        <KLineChart {...props({ annotations: [annotation], onDeleteAnnotation })} />
      </>,
    );
    const canvas = container.querySelector('canvas.market-canvas') as HTMLCanvasElement;
    // 115 bars over 833 px: bar 265 is the 80th visible one.
    const x = (265 - 185 + 0.5) * (833 / 115);
    act(() => {
      fireEvent.pointerDown(canvas, { button: 0, clientX: x, clientY: 200, pointerId: 1 });
      fireEvent.pointerUp(canvas, { button: 0, clientX: x, clientY: 200, pointerId: 1 });
    });
    act(
      () =>
        void fireEvent.keyDown(container.querySelector('textarea') as HTMLElement, {
          key: 'Delete',
        }),
    );
    expect(onDeleteAnnotation).not.toHaveBeenCalled();
    act(() => void fireEvent.keyDown(window, { key: 'Delete' }));
    expect(onDeleteAnnotation).toHaveBeenCalledWith('a1');
  });

  it('a new revealed bar keeps the zoom the user chose', () => {
    const { container, rerender } = render(<KLineChart {...props()} />);
    for (let i = 0; i < 3; i += 1) act(() => void fireEvent.keyDown(window, { key: 'ArrowLeft' }));
    act(() => void fireEvent.keyDown(window, { key: 'ArrowUp' }));
    expect(shell(container).dataset.visibleCount).toBe('96');
    rerender(<KLineChart {...props({ bars: bars(301), currentIndex: 300 })} />);
    expect(shell(container).dataset).toMatchObject({ visibleCount: '96', barCount: '301' });
  });
});
