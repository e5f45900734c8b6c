// A fixture market with one limit-up event and a stand-in service of its own that serves it. The
// event day opens below the limit, seals the board at 11.00 for a quarter of an hour and then
// opens it again, closing at 10.60: a failed board on the daily bars.

import { spawn } from 'node:child_process';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { deadline, previewPort, webRoot } from '../harness.mjs';

export const fixtureCode = '600777';
export const fixtureName = '涨停样本';
export const eventDay = '2026-06-01';
/** The app's "today" while the training is built: the event lies in its recent history. */
export const fixtureToday = '2026-06-20';
/** Minutes of the event day: below the limit before 10:00, sealed 10:00–10:14, open from 10:15. */
export const sealedFrom = 30;
export const openedFrom = 45;

const cents = (value) => Math.round(value * 100) / 100;

function weekdays(first, last) {
  const days = [];
  for (
    let t = Date.parse(`${first}T00:00:00Z`);
    t <= Date.parse(`${last}T00:00:00Z`);
    t += 86_400_000
  ) {
    const date = new Date(t);
    if (date.getUTCDay() !== 0 && date.getUTCDay() !== 6)
      days.push(date.toISOString().slice(0, 10));
  }
  return days;
}

function minuteTimes() {
  const times = [];
  for (let m = 9 * 60 + 30; m <= 11 * 60 + 30; m++) times.push(m);
  for (let m = 13 * 60 + 1; m <= 15 * 60; m++) times.push(m);
  return times.map(
    (m) => `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`,
  );
}

function eventCloses(count) {
  return Array.from({ length: count }, (_, i) => {
    if (i < sealedFrom) return cents(10.1 + (0.7 * i) / (sealedFrom - 1));
    if (i < openedFrom) return 11;
    return cents(10.8 - (0.2 * (i - openedFrom)) / (count - 1 - openedFrom));
  });
}

function minuteBars(day, closes) {
  const times = minuteTimes();
  return closes.map((close, i) => {
    const open = i === 0 ? close : closes[i - 1];
    return {
      date: `${day} ${times[i]}`,
      open,
      high: Math.min(11, cents(Math.max(open, close) + 0.01)),
      low: cents(Math.min(open, close) - 0.01),
      close,
      volume: 1000 + ((i * 37) % 500),
    };
  });
}

export function fixtureMarket() {
  const trainingDays = weekdays(eventDay, '2026-06-05');
  const minutes = [];
  const count = minuteTimes().length;
  trainingDays.forEach((day, d) => {
    const closes =
      d === 0
        ? eventCloses(count)
        : Array.from({ length: count }, (_, i) => cents(10.6 + (i % 3) * 0.01));
    minutes.push(...minuteBars(day, closes));
  });
  const daily = weekdays('2025-06-02', '2026-06-12').map((day) => {
    const own = minutes.filter((bar) => bar.date.startsWith(day));
    if (own.length > 0) {
      return {
        date: day,
        open: own[0].open,
        high: Math.max(...own.map((bar) => bar.high)),
        low: Math.min(...own.map((bar) => bar.low)),
        close: own[own.length - 1].close,
        volume: own.reduce((sum, bar) => sum + bar.volume, 0),
      };
    }
    const close = day > eventDay ? 10.6 : 10;
    return {
      date: day,
      open: close,
      high: cents(close + 0.05),
      low: cents(close - 0.05),
      close,
      volume: 100_000,
    };
  });
  const instruments = [
    {
      code: fixtureCode,
      name: fixtureName,
      market: 'SH',
      industry: '测试',
      listedDate: '2025-01-02',
      status: 'listed',
    },
  ];
  return { instruments, daily, minutes };
}

/**
 * Starts a stand-in service on a free port serving the fixture market and admitting the preview
 * origin; answers its address and a function that stops it and removes its files.
 */
export async function startFixtureService() {
  const work = await mkdtemp(join(tmpdir(), 'kobrel-limit-up-'));
  const market = join(work, 'market');
  const { instruments, daily, minutes } = fixtureMarket();
  await mkdir(join(market, 'day'), { recursive: true });
  await mkdir(join(market, 'minute1'), { recursive: true });
  await writeFile(join(market, 'instruments.json'), JSON.stringify({ items: instruments }));
  await writeFile(join(market, 'day', `${fixtureCode}.json`), JSON.stringify({ bars: daily }));
  await writeFile(
    join(market, 'minute1', `${fixtureCode}.json`),
    JSON.stringify({ bars: minutes }),
  );

  const buildDir = process.env.KOBREL_BUILD_DIR ?? join(webRoot, '..', 'build');
  const service = spawn(
    join(buildDir, 'service', 'kobrel-service'),
    [
      '--port',
      '0',
      '--data-dir',
      join(work, 'data'),
      '--market-dir',
      market,
      '--allow-origin',
      `http://127.0.0.1:${previewPort}`,
      '--allow-origin',
      `http://localhost:${previewPort}`,
    ],
    { stdio: ['ignore', 'pipe', 'pipe'] },
  );
  const url = await new Promise((resolve, reject) => {
    let output = '';
    const timer = setTimeout(
      () => reject(new Error(`the fixture service did not start: ${output}`)),
      deadline(15_000),
    );
    const read = (chunk) => {
      output += chunk;
      const found = output.match(/listening on (http:\/\/\S+)/);
      if (found) {
        clearTimeout(timer);
        resolve(found[1]);
      }
    };
    service.stdout.on('data', read);
    service.stderr.on('data', read);
    service.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`the fixture service ended (${code}): ${output}`));
    });
  });
  return {
    url,
    stop: async () => {
      if (service.exitCode === null) {
        const ended = new Promise((resolve) => service.once('exit', resolve));
        service.kill('SIGTERM');
        await ended;
      }
      await rm(work, { recursive: true, force: true });
    },
  };
}
