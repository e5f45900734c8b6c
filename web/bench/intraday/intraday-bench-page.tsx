// Runs in Chromium: the real intraday screen with the app's style sheet over a thirty-day session,
// its callbacks played by the real engine. Times a minute step from the key press until its frame
// is painted, and a crosshair move the same way, each split into script, style and layout, paint.

import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { createIntradaySession } from '../../src/engine/intraday-session';
import { defaultIntradayConfig } from '../../src/engine/intraday-config';
import { barDay } from '../../src/engine/intraday-session';
import { randomDailyBars, randomMinuteBars } from '../../src/testing/bar-factory';
import { IntradayScreenHarness } from '../../src/testing/intraday-screen-harness';
import '../../src/styles/app.css';

const params = new URLSearchParams(location.search);
const showKdj = params.get('kdj') === '1';
const DAYS = 30;
const MINUTES = 241;
const STEPS = 200;
const MOVES = 300;

function session() {
  const minutes = randomMinuteBars(DAYS * MINUTES, 11);
  const first = barDay(minutes[0]);
  const daily = randomDailyBars(400, 5).map((bar, i) => ({ ...bar, date: new Date(Date.parse(`${first}T00:00:00Z`) - (400 - i) * 86_400_000).toISOString().slice(0, 10) }));
  const base = createIntradaySession('600000', minutes, daily, { ...defaultIntradayConfig, trainingDays: DAYS, initialPositionValue: 200_000 });
  // Midway through the session, ten minutes into the day.
  const day = 15;
  const firstMinute = base.minuteBars.findIndex((bar) => barDay(bar) === base.tradingDates[day]);
  return { ...base, currentDayIndex: day, currentBarIndex: firstMinute + 10 };
}

const root = document.getElementById('root') as HTMLElement;
flushSync(() => createRoot(root).render(<IntradayScreenHarness session={session()} initialShowKdj={showKdj} />));

interface Sample {
  script: number;
  layout: number;
  paint: number;
}

/**
 * What an input costs until its frame is on screen: the handlers with React's render and commit
 * (flushed at once), style and layout (forced), then, in the next frame, the time from its
 * animation-frame callback to the task after it: paint and composite.
 */
async function timeInput(dispatch: () => void): Promise<Sample> {
  const start = performance.now();
  flushSync(dispatch);
  const rendered = performance.now();
  document.body.getBoundingClientRect();
  const laidOut = performance.now();
  return { script: rendered - start, layout: laidOut - rendered, paint: await framePaintTime() };
}

/** From the next animation-frame callback to the first task after that frame. */
function framePaintTime(): Promise<number> {
  return new Promise((resolve) =>
    requestAnimationFrame(() => {
      const start = performance.now();
      const channel = new MessageChannel();
      channel.port1.onmessage = () => resolve(performance.now() - start);
      channel.port2.postMessage(null);
    }),
  );
}

function percentile(values: number[], share: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(sorted.length * share))] ?? NaN;
}

function summary(samples: Sample[]) {
  const part = (pick: (s: Sample) => number) => ({
    median: percentile(samples.map(pick), 0.5),
    p95: percentile(samples.map(pick), 0.95),
  });
  return {
    total: part((s) => s.script + s.layout + s.paint),
    script: part((s) => s.script),
    layout: part((s) => s.layout),
    paint: part((s) => s.paint),
  };
}

async function timeSteps() {
  const samples: Sample[] = [];
  for (let i = 0; i < STEPS; i++) {
    samples.push(
      await timeInput(() => window.dispatchEvent(new KeyboardEvent('keydown', { code: 'Space', key: ' ', bubbles: true, cancelable: true }))),
    );
  }
  return summary(samples);
}

async function timeCrosshair() {
  const panel = document.querySelector('.securities-price-panel') as HTMLElement;
  const box = panel.getBoundingClientRect();
  const at = (fx: number, fy: number) => ({ clientX: box.left + box.width * fx, clientY: box.top + box.height * fy, bubbles: true });
  await timeInput(() => panel.dispatchEvent(new MouseEvent('dblclick', at(0.5, 0.5))));
  const samples: Sample[] = [];
  for (let i = 0; i < MOVES; i++) {
    const point = at(0.05 + (0.9 * i) / MOVES, 0.2 + (0.6 * ((i * 7) % 10)) / 10);
    samples.push(await timeInput(() => panel.dispatchEvent(new MouseEvent('mousemove', point))));
  }
  return summary(samples);
}

/** The least a changed frame costs here: one pixel of colour changed, nothing laid out anew. */
async function timeMinimalChange() {
  const dot = document.createElement('div');
  dot.style.cssText = 'position:fixed;left:0;top:0;width:1px;height:1px;background:#000';
  document.body.appendChild(dot);
  const samples: Sample[] = [];
  for (let i = 0; i < 60; i++) {
    samples.push(await timeInput(() => (dot.style.background = i % 2 === 0 ? '#010101' : '#000')));
  }
  dot.remove();
  return summary(samples);
}

async function run() {
  for (let i = 0; i < 5; i++) await framePaintTime();
  const step = await timeSteps();
  const crosshair = await timeCrosshair();
  const minimal = await timeMinimalChange();
  return { step, crosshair, minimal, minutes: DAYS * MINUTES };
}

const output = document.getElementById('result') as HTMLElement;
run().then(
  (result) => {
    output.textContent = JSON.stringify(result);
  },
  (error: unknown) => {
    output.textContent = JSON.stringify({ error: error instanceof Error ? error.message : String(error) });
  },
);
