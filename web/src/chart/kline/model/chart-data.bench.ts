import { bench, describe } from 'vitest';
import type { BarPeriod } from '../../../market/bar-period';
import { defaultChartSettings } from '../../chart-settings';
import { randomDailyBars } from '../../../testing/bar-factory';
import { createChartDataSource, createGeometryCache } from './chart-data';
import { initialInteractionState, movePointer } from './chart-interaction';

// The chart's own work per replay step and per pointer move, without drawing (the browser bench
// under bench/chart times the drawing too).
const bars = randomDailyBars(8300, 7);
const settings = {
  movingAverages: defaultChartSettings.movingAverages,
  macd: defaultChartSettings.macd,
  kdj: defaultChartSettings.kdj,
};

for (const period of ['day', 'week', 'minute5'] as BarPeriod[]) {
  describe(`8,300 daily bars at ${period}`, () => {
    const source = createChartDataSource();
    const geometryOf = createGeometryCache();
    let length = 8000;
    source.update(bars.slice(0, length), period, settings);
    const prefixes = Array.from({ length: 300 }, (_, k) => bars.slice(0, 8001 + k));

    // Each iteration appends one more bar; the runs are capped so the prefixes never run out.
    bench(
      'one appended bar: resampling, series, index map and layout',
      () => {
        const next = prefixes[Math.min(prefixes.length - 1, length - 8000)] ?? bars;
        length += 1;
        const data = source.update(next, period, settings);
        geometryOf({ data, width: 967, height: 700, indicators: ['MACD', 'KDJ'], state: initialInteractionState });
      },
      { iterations: 250, time: 0, warmupIterations: 5, warmupTime: 0 },
    );

    const data = source.update(bars, period, settings);
    const geometry = geometryOf({ data, width: 967, height: 700, indicators: ['MACD'], state: initialInteractionState });
    const context = { geometry, annotations: [], tool: 'cursor' as const, color: '#ffffff' };
    let i = 0;
    bench('one crosshair move (view state only)', () => {
      i += 1;
      movePointer(initialInteractionState, { x: (i * 37) % 900, y: (i * 53) % 400 }, context);
    });
  });
}
