import { describe, expect, it } from 'vitest';
import {
  interpolateAnchors,
  synthesizeIntradayBars,
  syntheticSlotTimes,
} from './synthetic-intraday';
import { candle } from '../testing/bar-factory';

describe('interpolateAnchors', () => {
  const anchors = [
    { index: 0, price: 10 },
    { index: 13, price: 5 },
    { index: 31, price: 20 },
    { index: 47, price: 15 },
  ];
  it.each([
    [0, 10],
    [13, 5],
    [6.5, 7.5],
    [22, 12.5],
    [47, 15],
    [-1, 10],
  ])('slot %s → %s', (slot, price) => {
    expect(interpolateAnchors(anchors, slot)).toBeCloseTo(price, 12);
  });

  it('answers the price of coinciding anchors', () => {
    expect(interpolateAnchors([{ index: 5, price: 3 }], 9)).toBe(3);
  });
});

describe('synthesizeIntradayBars', () => {
  const rising = candle('2024-01-02', {
    open: 10,
    high: 11,
    low: 9.5,
    close: 10.6,
    volume: 123_457,
    amount: 1_300_000,
    code: 'C',
  });
  const falling = candle('2024-01-03', {
    open: 10.6,
    high: 10.9,
    low: 10,
    close: 10.1,
    volume: 98_765,
  });

  it('gives 48 bars at the slot times, copying the day', () => {
    const bars = synthesizeIntradayBars([rising]);
    expect(bars).toHaveLength(48);
    expect(syntheticSlotTimes[0]).toBe('09:35:00');
    expect(syntheticSlotTimes[23]).toBe('11:30:00');
    expect(syntheticSlotTimes[24]).toBe('13:05:00');
    expect(syntheticSlotTimes[47]).toBe('15:00:00');
    expect(bars.map((b) => b.date)).toEqual(syntheticSlotTimes.map((t) => `2024-01-02 ${t}`));
    expect(
      bars.every((b) => b.code === 'C' && b.sourceStartIndex === 0 && b.sourceEndIndex === 0),
    ).toBe(true);
  });

  it.each([
    ['rising', rising, 13, 31],
    ['falling', falling, 31, 13],
  ])(
    'a %s day opens at the open, closes at the close and touches its low and high at the anchors',
    (_, day, lowSlot, highSlot) => {
      const bars = synthesizeIntradayBars([day]);
      expect(bars[0].open).toBe(day.open);
      expect(bars[47].close).toBe(day.close);
      expect(bars[lowSlot].low).toBe(day.low);
      expect(bars[highSlot].high).toBe(day.high);
      expect(Math.max(...bars.map((b) => b.high))).toBe(day.high);
      expect(Math.min(...bars.map((b) => b.low))).toBe(day.low);
      for (const [i, b] of bars.entries()) {
        for (const price of [b.open, b.high, b.low, b.close]) {
          expect(price).toBeGreaterThanOrEqual(day.low);
          expect(price).toBeLessThanOrEqual(day.high);
        }
        if (i > 0) expect(b.open).toBe(bars[i - 1].close);
      }
      expect(bars.reduce((sum, b) => sum + b.volume, 0)).toBe(day.volume);
    },
  );

  it('shares the amount by volume and leaves it missing when the day has none', () => {
    const [first] = synthesizeIntradayBars([rising]);
    expect(first.amount).toBeCloseTo((1_300_000 * first.volume) / 123_457, 9);
    expect(synthesizeIntradayBars([falling]).some((b) => 'amount' in b)).toBe(false);
  });

  it('is flat for a day with high equal to low, and silent for a day without volume', () => {
    const flat = synthesizeIntradayBars([
      candle('2024-01-02', { open: 5, high: 5, low: 5, close: 5 }),
    ]);
    expect(flat.every((b) => b.open === 5 && b.high === 5 && b.low === 5 && b.close === 5)).toBe(
      true,
    );
    const silent = synthesizeIntradayBars([candle('2024-01-02', { volume: 0, amount: 100 })]);
    expect(silent.every((b) => b.volume === 0 && b.amount === 0)).toBe(true);
  });

  it('is deterministic, depends on the position, and never changes a day already shown', () => {
    expect(synthesizeIntradayBars([rising, falling])).toEqual(
      synthesizeIntradayBars([rising, falling]),
    );
    const first = synthesizeIntradayBars([rising]).map((b) => b.close);
    const second = synthesizeIntradayBars([falling, rising])
      .slice(48)
      .map((b) => b.close);
    expect(second).not.toEqual(first);
    expect(synthesizeIntradayBars([rising, falling]).slice(0, 48)).toEqual(
      synthesizeIntradayBars([rising]),
    );
  });
});
