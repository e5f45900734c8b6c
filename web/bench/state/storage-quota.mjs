// How many intraday sessions fit in the web view's local storage before a save is refused, for
// 5-day and 30-day sessions, measured in Debian's Chromium. Every session carries its minute bars
// (241 a day) and about 260 daily reference bars, and the whole document is written at every save,
// exactly as the app's autosave does. Prints the figures; never fails on them.
//
//   node bench/state/storage-quota.mjs

import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumArgs } from '../../e2e/harness.mjs';

const ORIGIN = 'http://kobrel-bench.localhost';
const STATE_KEY = 'marvane-state-v1';

/** Runs inside the page: fills local storage session by session until a save is refused. */
function fillUntilRefused({ days, stateKey, limit }) {
  const times = ['09:30'];
  const add = (from, to) => {
    for (let m = from; m <= to; m += 1) {
      times.push(
        `${String(Math.floor(m / 60)).padStart(2, '0')}:${String(m % 60).padStart(2, '0')}`,
      );
    }
  };
  add(9 * 60 + 31, 11 * 60 + 30);
  add(13 * 60 + 1, 15 * 60);
  const dayText = (index) => new Date(Date.UTC(2026, 0, 5 + index)).toISOString().slice(0, 10);
  const bar = (date, seed) => {
    const close = Math.round((10 + Math.sin(seed / 37) * 2 + (seed % 7) / 100) * 100) / 100;
    const volume = 1000 + ((seed * 7919) % 90000);
    return {
      date,
      open: close,
      high: close + 0.02,
      low: close - 0.01,
      close,
      volume,
      amount: Math.round(volume * close),
    };
  };
  const session = (id) => {
    const tradingDates = Array.from({ length: days }, (_, d) => dayText(d));
    return {
      id: `bench-${days}-${id}`,
      instrumentCode: '600000',
      config: {
        instrumentMode: 'random',
        dateMode: 'random',
        trainingDays: days,
        initialCash: 1000000,
      },
      minuteBars: tradingDates.flatMap((day, d) =>
        times.map((time, m) => bar(`${day} ${time}`, d * 241 + m + id)),
      ),
      dailyReferenceBars: Array.from({ length: 260 + days }, (_, d) =>
        bar(dayText(d - 260), d + id),
      ),
      tradingDates,
      currentDayIndex: 0,
      currentBarIndex: 0,
      cash: 1000000,
      trades: [],
      daySummaries: [],
      status: 'active',
    };
  };

  localStorage.clear();
  const document = {
    sessions: [],
    summaries: [],
    intradaySessions: [],
    importedInstruments: [],
    importedBars: {},
  };
  let lastSavedChars = 0;
  let lastSaveMs = 0;
  let refusal = '';
  while (document.intradaySessions.length < limit) {
    document.intradaySessions.push(session(document.intradaySessions.length));
    const started = performance.now();
    const text = JSON.stringify(document);
    try {
      localStorage.setItem(stateKey, text);
    } catch (error) {
      refusal = `${error.name}: ${error.message}`;
      document.intradaySessions.pop();
      break;
    }
    lastSaveMs = performance.now() - started;
    lastSavedChars = text.length;
  }
  const intact = localStorage.getItem(stateKey)?.length === lastSavedChars;
  return { fitted: document.intradaySessions.length, lastSavedChars, lastSaveMs, refusal, intact };
}

/** Runs inside the page: one autosave (stringify + write) of documents of the given sizes. */
function timeSaves({ stateKey, sizes }) {
  const results = [];
  for (const megabytes of sizes) {
    localStorage.clear();
    const filler = 'x'.repeat(1024);
    const document = { sessions: [], intradaySessions: [], padding: [] };
    while (JSON.stringify(document).length < megabytes * 1024 * 1024) {
      for (let i = 0; i < 256; i += 1)
        document.padding.push({ date: '2026-01-05 09:31', note: filler.slice(0, 100) });
    }
    const runs = [];
    for (let run = 0; run < 5; run += 1) {
      const started = performance.now();
      localStorage.setItem(stateKey, JSON.stringify(document));
      runs.push(performance.now() - started);
    }
    runs.sort((a, b) => a - b);
    results.push({ megabytes, medianMs: runs[2] });
  }
  localStorage.clear();
  return results;
}

const profile = await mkdtemp(join(tmpdir(), 'kobrel-bench-profile-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.KOBREL_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: chromiumArgs,
});
try {
  const page = await context.newPage();
  // The page never touches the network: its one origin is answered here.
  await page.route(`${ORIGIN}/**`, (route) =>
    route.fulfill({
      status: 200,
      contentType: 'text/html',
      body: '<!doctype html><title>bench</title>',
    }),
  );
  await page.goto(`${ORIGIN}/`);

  console.log('local storage quota (Chromium), whole document rewritten at every save');
  for (const days of [5, 30]) {
    const result = await page.evaluate(fillUntilRefused, {
      days,
      stateKey: STATE_KEY,
      limit: 1000,
    });
    console.log(
      `  ${String(days).padStart(2)}-day intraday sessions: ${result.fitted} fit ` +
        `(${(result.lastSavedChars / 1024 / 1024).toFixed(2)} M characters, last save ${result.lastSaveMs.toFixed(1)} ms); ` +
        `next save refused with ${result.refusal || 'nothing (limit reached)'}; stored document intact: ${result.intact}`,
    );
  }

  console.log('autosave in Chromium: JSON.stringify + localStorage.setItem, median of 5');
  for (const { megabytes, medianMs } of await page.evaluate(timeSaves, {
    stateKey: STATE_KEY,
    sizes: [1, 2, 4],
  })) {
    console.log(`  ${megabytes} MB document: ${medianMs.toFixed(1)} ms`);
  }
} finally {
  await context.close();
  await rm(profile, { recursive: true, force: true });
}
