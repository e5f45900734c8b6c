import { describe, expect, it } from 'vitest';
import { formatPrice } from './format-price';
import { blindAxisLabels, dateBoxTarget, placeDateBox } from './time-axis';
import { dayBars, geometryOf, groupedBars } from '../chart-model.fixtures';

describe('blind time axis', () => {
  it('names bars before the training start "历史" and counts from 第1根 at the start', () => {
    // 100 bars at 9 px: a label every 10 bars.
    const { layout, bars } = geometryOf(dayBars(100));
    const labels = blindAxisLabels(layout, bars, 50);
    expect(labels.map((l) => l.text)).toEqual([
      '历史',
      '历史',
      '历史',
      '历史',
      '历史',
      '第1根',
      '第11根',
      '第21根',
      '第31根',
      '第41根',
    ]);
    expect(labels[1]).toEqual({ x: 92, y: 695, text: '历史' });
  });

  it('a week bar reads by its last day', () => {
    const { layout, bars } = geometryOf(groupedBars([5, 5, 5]));
    expect(blindAxisLabels(layout, bars, 7).map((l) => l.text)).toEqual(['历史', '第3根', '第8根']);
  });

  it('no date box while blind, whatever the crosshair', () => {
    const { layout, bars } = geometryOf(dayBars(100));
    expect(dateBoxTarget({ x: 100, y: 100 }, true, layout, bars)).toBeNull();
  });
});

describe('date box', () => {
  const { layout, bars } = geometryOf(dayBars(100));

  it('shows the day of the bar under the crosshair', () => {
    expect(dateBoxTarget({ x: 95, y: 10 }, false, layout, bars)).toEqual({
      text: '2024-01-11',
      centreX: 94.5,
    });
    expect(dateBoxTarget({ x: 901, y: 10 }, false, layout, bars)).toBeNull();
    expect(dateBoxTarget(null, false, layout, bars)).toBeNull();
  });

  it('at the plot’s right edge of a scrolled-back view, the last bar in view', () => {
    // Bars 0 to 29 of 100 in view; the fixture's dates wrap every 28 bars, so bar 29 is the 2nd.
    const back = geometryOf(dayBars(100), { visibleCount: 30, rightOffset: 70 });
    const { plotWidth, candleWidth } = back.layout;
    expect(dateBoxTarget({ x: plotWidth, y: 10 }, false, back.layout, back.bars)).toEqual({
      text: '2024-01-02',
      centreX: plotWidth - candleWidth / 2,
    });
  });

  it('the day only, also for bars stamped with a time', () => {
    const g = geometryOf(dayBars(1).map((b) => ({ ...b, date: '2024-01-02 09:35:00' })));
    expect(dateBoxTarget({ x: 10, y: 10 }, false, g.layout, g.bars)?.text).toBe('2024-01-02');
  });

  it.each([
    [450, 450 - 47],
    [3, 2],
    [899, 900 - 94 - 2],
  ])('a box centred at %d stays inside the plot (left %d)', (centre, left) => {
    const box = placeDateBox('2024-01-11', 80, centre, 11, layout);
    expect(box).toMatchObject({ left, width: 94, top: 700 - 21, height: 18, baseline: 694 });
  });
});

describe('price format', () => {
  it.each([
    [100, '100.00'],
    [100.04, '100.0'],
    [9.876, '9.88'],
    [1234.56, '1234.6'],
  ])('%d reads %s', (value, text) => {
    expect(formatPrice(value)).toBe(text);
  });
});
