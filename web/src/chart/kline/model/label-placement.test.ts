import { describe, expect, it } from 'vitest';
import type { PeriodBar } from '../../../market/period-bar';
import { boxesOverlap, textBox, type Box } from '../../label-space';
import { dayBars, geometryOf } from '../chart-model.fixtures';
import { yOfPrice } from './chart-geometry';
import {
  priceGrid,
  pricePaneLabels,
  type PlacedLabel,
  type PricePaneObstacles,
} from './label-placement';
import { markerBoxes } from './marker-geometry';

// Every text 7 px a character, 8 px above its baseline and 2 below.
const measure = (text: string) => ({ width: text.length * 7, ascent: 8, descent: 2 });
const boxOf = (label: PlacedLabel): Box =>
  textBox(label.x, label.y, measure(label.text), label.align);

/** 115 display bars (the whole view) whose highs follow `high(i)`, each 0.2 tall. */
function barsWithHighs(high: (i: number) => number): PeriodBar[] {
  return dayBars(115).map((bar, i) => ({
    ...bar,
    high: high(i),
    low: high(i) - 0.2,
    open: high(i) - 0.15,
    close: high(i) - 0.05,
  }));
}

const none: PricePaneObstacles = { legends: [], markers: [] };

describe('price grid labels', () => {
  it.each([
    ['a view of many prices', dayBars(115)],
    [
      'a flat view, every line at one price',
      dayBars(30).map((bar) => ({ ...bar, open: 10, high: 10, low: 10, close: 10 })),
    ],
  ])(
    'in %s keep the top price inside the canvas and the others beside their lines',
    (_name, bars) => {
      const { layout } = geometryOf(bars);
      const lines = priceGrid(layout, measure);
      // Its ink 2 px below the canvas's top edge.
      expect(lines.map((line) => line.label?.y)).toEqual([
        10,
        ...lines.slice(1).map((line) => line.y + 4),
      ]);
      for (const line of lines) expect(line.label?.x).toBe(layout.plotWidth + 8);
    },
  );
});

describe('price pane labels', () => {
  it('leave the high, the low and the listing mark where the chart puts them when nothing is in the way', () => {
    const geometry = geometryOf(barsWithHighs((i) => 10 + i * 0.01));
    const { layout } = geometry;
    const labels = pricePaneLabels(layout, geometry.bars, none, measure);
    const x = (d: number) => (d + 0.5) * layout.candleWidth;
    expect(labels.high?.label).toMatchObject({
      text: '11.14',
      x: x(114) - 58,
      y: yOfPrice(11.14, layout) - 6,
    });
    expect(labels.high?.to).toEqual({ x: x(114) - 22, y: yOfPrice(11.14, layout) - 3 });
    expect(labels.low?.label).toMatchObject({
      text: '9.80',
      x: x(0) + 25,
      y: yOfPrice(9.8, layout) + 13,
    });
    // "上市" is centred on the first bar, but that would cut its left half off: it is moved in, 2 px clear of the edge.
    expect(labels.listing).toEqual({
      text: '上市',
      x: 9,
      y: Math.min(layout.priceHeight - 5, yOfPrice(9.8, layout) + 20),
      align: 'center',
    });
  });

  it('moves the high down off the moving-average legend, by the least that clears it', () => {
    const geometry = geometryOf(barsWithHighs((i) => 10 + i * 0.01));
    const { layout } = geometry;
    const legend = { left: 44, top: 7, right: layout.plotWidth, bottom: 25 };
    const high = pricePaneLabels(
      layout,
      geometry.bars,
      { legends: [legend], markers: [] },
      measure,
    ).high;
    // The text's top 2 px below the legend.
    expect(high?.label.y).toBeCloseTo(25 + 2 + 8, 9);
    expect(high?.label.x).toBeCloseTo(114.5 * layout.candleWidth - 58, 9);
  });

  it.each([
    [
      'a sell marker over the high at the left edge',
      (i: number) => 12 - i * 0.01,
      [{ barIndex: 0, action: 'SELL' as const }],
      'high' as const,
    ],
    [
      'buy markers under the bars beside the low',
      (i: number) => 10 + i * 0.01,
      [1, 2, 3, 4, 5].map((barIndex) => ({ barIndex, action: 'BUY' as const })),
      'low' as const,
    ],
  ])('keeps the %s clear of the markers, inside the pane', (_name, high, trades, which) => {
    const geometry = geometryOf(barsWithHighs(high));
    const { layout } = geometry;
    const markers = markerBoxes(geometry, trades, 60);
    const mark = pricePaneLabels(layout, geometry.bars, { legends: [], markers }, measure)[which];
    expect(mark).not.toBeNull();
    const box = boxOf((mark as NonNullable<typeof mark>).label);
    for (const marker of markers) expect(boxesOverlap(box, marker)).toBe(false);
    expect(box.left).toBeGreaterThanOrEqual(0);
    expect(box.top).toBeGreaterThanOrEqual(0);
    expect(box.bottom).toBeLessThanOrEqual(layout.priceHeight);
  });

  it('keeps the leader of a high text at the left edge pointing left while nothing moved it', () => {
    const geometry = geometryOf(barsWithHighs((i) => 12 - i * 0.01));
    const { layout } = geometry;
    const high = pricePaneLabels(layout, geometry.bars, none, measure).high;
    const x = 0.5 * layout.candleWidth;
    expect(high?.label).toMatchObject({ x: 2, y: yOfPrice(12, layout) - 6 });
    expect(high?.to).toEqual({ x: 2, y: yOfPrice(12, layout) - 3 });
    expect(high?.from.x).toBe(x);
  });

  it('turns the leader towards a high text moved to the right of its bar', () => {
    const geometry = geometryOf(barsWithHighs((i) => 12 - i * 0.01));
    const { layout } = geometry;
    const markers = markerBoxes(geometry, [{ barIndex: 0, action: 'SELL' }], 60);
    const high = pricePaneLabels(layout, geometry.bars, { legends: [], markers }, measure).high;
    const x = 0.5 * layout.candleWidth;
    // Right of the marker (half of 10 px wide), 2 px apart, at its own height.
    expect(high?.label.x).toBeCloseTo(x + 5 + 2, 9);
    expect(high?.label.y).toBeCloseTo(yOfPrice(12, layout) - 6, 9);
    expect(high?.to).toEqual({ x: x + 22, y: yOfPrice(12, layout) - 3 });
  });

  it('keeps the listing mark off the low text and a buy marker on the listing bar', () => {
    // The first bar is the lowest: its low text is right of it, "上市" under it.
    const geometry = geometryOf(barsWithHighs((i) => 10 + i * 0.01));
    const { layout } = geometry;
    const markers = markerBoxes(geometry, [{ barIndex: 0, action: 'BUY' }], 60);
    const labels = pricePaneLabels(layout, geometry.bars, { legends: [], markers }, measure);
    const listing = boxOf(labels.listing as PlacedLabel);
    for (const other of [...markers, boxOf((labels.low as NonNullable<typeof labels.low>).label)])
      expect(boxesOverlap(listing, other)).toBe(false);
    expect(listing.left).toBeGreaterThanOrEqual(0);
    expect(listing.bottom).toBeLessThanOrEqual(layout.priceHeight);
  });

  it('leaves a text out only when no place along its row or column is free', () => {
    const geometry = geometryOf(barsWithHighs((i) => 10 + i * 0.01));
    const { layout } = geometry;
    const everywhere = { left: 0, top: 0, right: layout.plotWidth, bottom: layout.priceHeight };
    const labels = pricePaneLabels(
      layout,
      geometry.bars,
      { legends: [everywhere], markers: [] },
      measure,
    );
    expect(labels).toEqual({ high: null, low: null, listing: null });
  });
});
