// Runs in Chromium: the real chart component over a long daily history, driven phase by phase
// from the bench script (which traces each phase). Every interaction is timed in the page and
// marked for the trace; see ../common/frame-clock.ts.
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { BarPeriod } from '../../src/market/bar-period';
import { defaultChartSettings, type MovingAverageSetting } from '../../src/chart/chart-settings';
import { KLineChart, type KLineChartProps } from '../../src/chart/kline/kline-chart';
import { randomDailyBars } from '../../src/testing/bar-factory';
import { markStretch, nextFrame, settle, timeFloor, timeInteraction } from '../common/frame-clock';
import { chartBenchProps } from './chart-bench-props';

const params = new URLSearchParams(location.search);
const length = Number(params.get('bars') ?? 8300);
/** Steps of each kind; the first ones after a load are reported apart. */
const steps = Number(params.get('steps') ?? 220);
const source = randomDailyBars(length, 7);
/** Bars shown at load: room is left for the day steps and the minute5 steps. */
let shownCount = Math.max(200, length - 2 * steps);
/** The quiet moment after a load before anything else is timed. */
const afterLoadMs = 1500;
const pause = (ms: number) => new Promise<void>((resolve) => setTimeout(resolve, ms));

let setProps: (patch: Partial<KLineChartProps>) => void = () => undefined;
function Stage({ initial }: { initial: KLineChartProps }) {
  const [props, set] = useState(initial);
  setProps = (patch) => set((old) => ({ ...old, ...patch }));
  return <KLineChart {...props} />;
}

const stage = document.getElementById('stage') as HTMLElement;
const canvas = () => stage.querySelector('canvas.market-canvas') as HTMLCanvasElement;
const shell = () => stage.querySelector('.chart-shell') as HTMLElement;

async function load(): Promise<number[]> {
  const root = createRoot(stage);
  const bars = source.slice(0, shownCount);
  const times = [
    await timeInteraction('load', stage, () =>
      flushSync(() => root.render(<Stage initial={chartBenchProps(bars)} />)),
    ),
  ];
  // A trainee's first step comes a moment after the chart appears: the chart's idle-time upkeep
  // after its first frame runs then, not inside the phases timed next.
  await pause(afterLoadMs);
  await settle();
  return times;
}

async function step(kind: string): Promise<number[]> {
  const times: number[] = [];
  for (let k = 0; k < steps && shownCount < source.length; k += 1) {
    shownCount += 1;
    const bars = source.slice(0, shownCount);
    times.push(
      await timeInteraction(`${kind}-${k}`, stage, () =>
        flushSync(() => setProps({ bars, currentIndex: bars.length - 1 })),
      ),
    );
  }
  return times;
}

async function crosshair(kind: string): Promise<number[]> {
  const box = canvas().getBoundingClientRect();
  const times: number[] = [];
  for (let i = 0; i < steps; i += 1) {
    const event = new PointerEvent('pointermove', {
      bubbles: true,
      clientX: box.left + 40 + ((i * 37) % 800),
      clientY: box.top + 30 + ((i * 53) % 300),
    });
    times.push(await timeInteraction(`${kind}-${i}`, stage, () => canvas().dispatchEvent(event)));
  }
  canvas().dispatchEvent(new PointerEvent('pointerleave', { bubbles: false }));
  await settle();
  return times;
}

/** A switch: the first painted frame (the old period while a minute period is prepared), then until the new one is painted. */
async function switchTo(name: string, period: BarPeriod): Promise<number[]> {
  markStretch(`${name}-ready`, 's');
  const started = performance.now();
  const first = await timeInteraction(name, stage, () => flushSync(() => setProps({ period })));
  while (shell().dataset.period !== period) await nextFrame();
  await nextFrame();
  markStretch(`${name}-ready`, 'e');
  return [first, performance.now() - started];
}

/** Moving-average edits at the shown period, each until the edited average is painted. */
async function editAverages(name: string, count: number): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < count; i += 1) {
    const movingAverages: MovingAverageSetting[] = defaultChartSettings.movingAverages.map(
      (setting, n) => (n === 1 ? { ...setting, period: 11 + i } : setting),
    );
    markStretch(`${name}-${i}-ready`, 's');
    const started = performance.now();
    await timeInteraction(`${name}-${i}`, stage, () =>
      flushSync(() => setProps({ movingAverages })),
    );
    // Prepared in idle slices over a long history: done once the legend shows the new period.
    const label = `MA${11 + i}:`;
    while (!(shell().querySelector('.ma-legend')?.textContent ?? '').includes(label))
      await nextFrame();
    await nextFrame();
    markStretch(`${name}-${i}-ready`, 'e');
    times.push(performance.now() - started);
  }
  return times;
}

declare global {
  interface Window {
    bench: Record<string, (...args: never[]) => Promise<number[]>>;
  }
}

window.bench = {
  load,
  floor: () => timeFloor(stage),
  stepDay: () => step('day-step'),
  stepMinute5: () => step('minute5-step'),
  crosshairDay: () => crosshair('crosshair'),
  toMinute5: () => switchTo('to-minute5', 'minute5'),
  editMinute5: () => editAverages('ma-edit', 6),
  toWeek: () => switchTo('to-week', 'week'),
  cachedSwitches: async () => {
    const times: number[] = [];
    for (let i = 0; i < 6; i += 1) {
      for (const period of ['minute5', 'day'] as const)
        times.push((await switchTo(`cached-${i}-${period}`, period))[0] as number);
    }
    return times;
  },
};
document.getElementById('result')?.setAttribute('data-ready', '1');
