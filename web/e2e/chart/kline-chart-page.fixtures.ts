import type { Bar } from '../../src/market/market-types';

/**
 * 300 daily bars moving gently between 10 and 12, with one tall rising bar (index 297) and one
 * tall falling bar (index 298) near the end so their pixels are easy to find.
 */
export function fixtureBars(): Bar[] {
  const bars: Bar[] = [];
  for (let i = 0; i < 300; i += 1) {
    const mid = 11 + Math.sin(i / 9) * 0.6;
    const rising = i % 3 !== 0;
    bars.push({
      date: `2023-${String(1 + (Math.floor(i / 28) % 12)).padStart(2, '0')}-${String((i % 28) + 1).padStart(2, '0')}`,
      open: rising ? mid - 0.1 : mid + 0.1,
      close: rising ? mid + 0.1 : mid - 0.1,
      high: mid + 0.2,
      low: mid - 0.2,
      volume: 10_000 + (i % 7) * 1_000,
    });
  }
  bars[297] = { date: '2023-12-20', open: 10, close: 12, high: 12.4, low: 9.6, volume: 20_000 };
  bars[298] = { date: '2023-12-21', open: 12, close: 10, high: 12.4, low: 9.6, volume: 20_000 };
  return bars;
}
