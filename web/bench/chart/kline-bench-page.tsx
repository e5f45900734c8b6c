// Runs in Chromium: mounts the real chart component over 8,300 daily bars and times what the
// trainee waits for, from the change (a step, a period switch, an edit, a pointer move) to the
// painted frame: the synchronous render and effects, the chart's animation-frame callback, and a
// one-pixel read that makes the software canvas rasterise. Waiting for the next display refresh
// is left out. Period switches also report the longest main-thread task they caused.
import { useState } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import type { Bar } from '../../src/market/market-types';
import type { BarPeriod } from '../../src/market/bar-period';
import { defaultChartSettings, type MovingAverageSetting } from '../../src/chart/chart-settings';
import { KLineChart, type KLineChartProps } from '../../src/chart/kline/kline-chart';
import { chartBenchProps } from './chart-bench-props';
import { randomDailyBars } from '../../src/testing/bar-factory';

const source = randomDailyBars(8300, 7);
const steps = 60;
const prefixes = Array.from({ length: 2 * steps + 2 }, (_, k) => source.slice(0, source.length - 2 * steps - 1 + k));

// The chart's own animation-frame callbacks and idle slices, timed as they run.
const nativeFrame = window.requestAnimationFrame.bind(window);
const nativeIdle = window.requestIdleCallback.bind(window);
let lastFrameMs = 0;
let longestTaskMs = 0;
window.requestAnimationFrame = (callback) =>
  nativeFrame((time) => {
    const started = performance.now();
    callback(time);
    lastFrameMs = performance.now() - started;
    longestTaskMs = Math.max(longestTaskMs, lastFrameMs);
  });
window.requestIdleCallback = (callback, options) =>
  nativeIdle((deadline) => {
    const started = performance.now();
    callback(deadline);
    longestTaskMs = Math.max(longestTaskMs, performance.now() - started);
  }, options);
let longTasks = 0;
new PerformanceObserver((list) => {
  longTasks += list.getEntries().filter((entry) => entry.duration > 50).length;
}).observe({ type: 'longtask', buffered: false });

let setProps: (patch: Partial<KLineChartProps>) => void = () => undefined;
function Stage({ initial }: { initial: KLineChartProps }) {
  const [props, set] = useState(initial);
  setProps = (patch) => set((old) => ({ ...old, ...patch }));
  return <KLineChart {...props} />;
}

const nextFrame = () => new Promise<void>((resolve) => nativeFrame(() => resolve()));
const canvas = () => document.querySelector('canvas.market-canvas') as HTMLCanvasElement;
const shell = () => document.querySelector('.chart-shell') as HTMLElement;

function flushPixels(): number {
  const started = performance.now();
  canvas().getContext('2d')?.getImageData(0, 0, 1, 1);
  return performance.now() - started;
}

/** The work from a change to its painted frame. */
async function paintTime(change: () => void): Promise<number> {
  lastFrameMs = 0;
  const started = performance.now();
  flushSync(change);
  const sync = performance.now() - started;
  await nextFrame();
  return sync + lastFrameMs + flushPixels();
}

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))] ?? NaN;
}

const summary = (values: number[]) => ({ p50: percentile(values, 0.5), p95: percentile(values, 0.95), max: Math.max(...values) });

/** A switch: its first painted frame (the old period while a minute period is prepared), until the new period is painted. */
async function switchTo(period: BarPeriod) {
  longestTaskMs = 0;
  longTasks = 0;
  const started = performance.now();
  const firstFrame = await paintTime(() => setProps({ period }));
  longestTaskMs = Math.max(longestTaskMs, firstFrame);
  while (shell().dataset.period !== period) await nextFrame();
  await nextFrame();
  flushPixels();
  return { firstFrameMs: firstFrame, readyMs: performance.now() - started, longestTaskMs, longTasks };
}

async function stepsAt(from: number): Promise<number[]> {
  const times: number[] = [];
  for (let k = 0; k < steps; k += 1) {
    const bars = prefixes[from + k] as Bar[];
    times.push(await paintTime(() => setProps({ bars, currentIndex: bars.length - 1 })));
  }
  return times;
}

async function run() {
  const root = createRoot(document.getElementById('stage') as HTMLElement);
  const first = prefixes[0] as Bar[];
  const loadStarted = performance.now();
  flushSync(() => root.render(<Stage initial={chartBenchProps(first)} />));
  await nextFrame();
  flushPixels();
  const initialLoadMs = performance.now() - loadStarted;

  const stepDay = summary(await stepsAt(1));

  const box = canvas().getBoundingClientRect();
  const moves: number[] = [];
  for (let i = 0; i < 120; i += 1) {
    const event = new PointerEvent('pointermove', { bubbles: true, clientX: box.left + 40 + ((i * 37) % 800), clientY: box.top + 30 + ((i * 53) % 360) });
    moves.push(await paintTime(() => canvas().dispatchEvent(event)));
  }
  canvas().dispatchEvent(new PointerEvent('pointerleave', { bubbles: false }));

  const firstMinute5 = await switchTo('minute5');
  const stepMinute5 = summary(await stepsAt(1 + steps));
  const edits: number[] = [];
  for (let i = 0; i < 12; i += 1) {
    const movingAverages: MovingAverageSetting[] = defaultChartSettings.movingAverages.map((setting, n) =>
      n === 1 ? { ...setting, period: 11 + i } : setting,
    );
    edits.push(await paintTime(() => setProps({ movingAverages })));
  }
  const firstWeek = await switchTo('week');
  const cached: number[] = [];
  let cachedLongest = 0;
  for (let i = 0; i < 6; i += 1) {
    for (const period of ['minute5', 'day'] as const) {
      const result = await switchTo(period);
      cached.push(result.firstFrameMs);
      cachedLongest = Math.max(cachedLongest, result.longestTaskMs);
    }
  }
  return {
    initialLoadMs,
    stepDay,
    stepMinute5,
    crosshair: summary(moves),
    maEditMinute5: summary(edits),
    firstMinute5,
    firstWeek,
    cachedSwitch: { ...summary(cached), longestTaskMs: cachedLongest },
  };
}

run().then(
  (result) => {
    (document.getElementById('result') as HTMLElement).textContent = JSON.stringify(result);
  },
  (error: unknown) => {
    (document.getElementById('result') as HTMLElement).textContent = JSON.stringify({ error: String(error) });
  },
);
