// Runs in Chromium: the real intraday screen with the app's style sheet over a thirty-day session,
// its callbacks played by the real engine. Times a minute step from the key press until its frame
// is painted, and a crosshair move the same way (see ../common/frame-clock.ts); the bench script
// traces each phase for the whole frame.

import { createRoot } from 'react-dom/client';
import { flushSync } from 'react-dom';
import { createIntradaySession } from '../../src/engine/intraday-session';
import { defaultIntradayConfig } from '../../src/engine/intraday-config';
import { mergeBarsByBucket } from '../../src/market/bar-period';
import { dayOfDate } from '../../src/market/date-text';
import type { Bar } from '../../src/market/market-types';
import { randomDailyBars, randomMinuteBars } from '../../src/testing/bar-factory';
import { IntradayScreenHarness } from '../../src/testing/intraday-screen-harness';
import '../../src/styles/app.css';
import { timeFloor, timeInteraction } from '../common/frame-clock';

const params = new URLSearchParams(location.search);
const showKdj = params.get('kdj') === '1';
const DAYS = 30;
const MINUTES = 241;

/** One daily bar per day of the minutes, dated by its day, as the market reports each day. */
function dailyOfMinutes(minutes: readonly Bar[]): Bar[] {
  return mergeBarsByBucket(minutes, 'day').map(({ date, open, high, low, close, volume }) => ({
    date: dayOfDate(date),
    open,
    high,
    low,
    close,
    volume,
  }));
}

function session() {
  const minutes = randomMinuteBars(DAYS * MINUTES, 11);
  const first = dayOfDate(minutes[0].date);
  // The daily history ends where the minutes begin, and the session's own days follow from its
  // minutes, so each day's previous close and limits fit its minutes and the price line is drawn
  // within the panel, as in a real session.
  const history = randomDailyBars(400, 5);
  const scale = minutes[0].open / history[history.length - 1].close;
  const daily = [
    ...history.map((bar, i) => ({
      ...bar,
      open: bar.open * scale,
      high: bar.high * scale,
      low: bar.low * scale,
      close: bar.close * scale,
      date: new Date(Date.parse(`${first}T00:00:00Z`) - (400 - i) * 86_400_000)
        .toISOString()
        .slice(0, 10),
    })),
    ...dailyOfMinutes(minutes),
  ];
  const base = createIntradaySession('600000', minutes, daily, {
    ...defaultIntradayConfig,
    trainingDays: DAYS,
    initialPositionValue: 200_000,
  });
  // Midway through the session, ten minutes into the day.
  const day = 15;
  const firstMinute = base.minuteBars.findIndex(
    (bar) => dayOfDate(bar.date) === base.tradingDates[day],
  );
  return { ...base, currentDayIndex: day, currentBarIndex: firstMinute + 10 };
}

const root = document.getElementById('root') as HTMLElement;
flushSync(() =>
  createRoot(root).render(<IntradayScreenHarness session={session()} initialShowKdj={showKdj} />),
);

const steps = Number(params.get('steps') ?? 220);

async function timeSteps(): Promise<number[]> {
  const times: number[] = [];
  for (let i = 0; i < steps; i++) {
    times.push(
      await timeInteraction(`step-${i}`, root, () =>
        flushSync(() =>
          window.dispatchEvent(
            new KeyboardEvent('keydown', {
              code: 'Space',
              key: ' ',
              bubbles: true,
              cancelable: true,
            }),
          ),
        ),
      ),
    );
  }
  return times;
}

async function timeCrosshair(): Promise<number[]> {
  const panel = document.querySelector('.securities-price-panel') as HTMLElement;
  const box = panel.getBoundingClientRect();
  const at = (fx: number, fy: number) => ({
    clientX: box.left + box.width * fx,
    clientY: box.top + box.height * fy,
    bubbles: true,
  });
  await timeInteraction('crosshair-on', root, () =>
    flushSync(() => panel.dispatchEvent(new MouseEvent('dblclick', at(0.5, 0.5)))),
  );
  const times: number[] = [];
  for (let i = 0; i < steps; i++) {
    const point = at(0.05 + (0.9 * i) / steps, 0.2 + (0.6 * ((i * 7) % 10)) / 10);
    times.push(
      await timeInteraction(`crosshair-${i}`, root, () =>
        flushSync(() => panel.dispatchEvent(new MouseEvent('mousemove', point))),
      ),
    );
  }
  return times;
}

declare global {
  interface Window {
    bench: Record<string, () => Promise<number[]>>;
  }
}

window.bench = { steps: timeSteps, crosshair: timeCrosshair, floor: () => timeFloor(root) };
document.getElementById('result')?.setAttribute('data-ready', '1');
