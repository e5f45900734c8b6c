// Browser bench of the records store, in Debian's Chromium: the page start (opening the program
// until the dashboard shows its records) with 12, 240 and 600 sessions stored, measured in the
// same run, round by round; the open of one stored session; a step's save, split into what it adds
// to the step's own task and what its write takes to commit; and the move of a 2 MB document of
// the earlier layout. The service is answered inside the browser, so nothing leaves the machine.
// It prints figures and never fails on a time.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { build } from 'vite';
import { serveFolder } from '../../e2e/chart/chart-page.mjs';
import { chromiumArgs, webRoot } from '../../e2e/harness.mjs';

const goals = { startRatio: 1.3, startAboveMs: 100, openMs: 50, inTaskP95Ms: 1, commitP95Ms: 10 };
const sizes = [
  { label: '10 daily + 2 intraday', daily: 10, intraday: 2 },
  { label: '200 daily + 40 intraday', daily: 200, intraday: 40 },
  { label: '500 daily + 100 intraday', daily: 500, intraday: 100 },
];
const rounds = Number(process.env.KOBREL_BENCH_ROUNDS ?? 15);

/** The program and the storage probe, each built on its own into one folder, served from a free port. */
async function startProgram() {
  const outDir = await mkdtemp(join(tmpdir(), 'kobrel-bench-state-web-'));
  const common = { root: webRoot, configFile: join(webRoot, 'vite.config.ts'), logLevel: 'warn' };
  await build({ ...common, build: { outDir, emptyOutDir: true } });
  await build({
    ...common,
    build: {
      outDir,
      emptyOutDir: false,
      rolldownOptions: { input: join(webRoot, 'e2e/pages/storage-probe.html') },
    },
  });
  const server = await serveFolder(outDir);
  return {
    url: server.url,
    stop: async () => {
      await server.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}

const pages = await startProgram();

const account = { name: '学员', email: 'bench@example.com' };
const answers = {
  '/api/me': account,
  '/api/market/instruments': { items: [] },
  '/api/downloads/latest': {
    version: '0.1.0',
    minimumVersion: '0.1.0',
    forceUpdate: false,
    releaseNotes: '',
  },
  '/api/telemetry/heartbeat': {},
};

async function openProfile() {
  const profile = await mkdtemp(join(tmpdir(), 'kobrel-bench-state-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.KOBREL_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
    viewport: { width: 1440, height: 860 },
  });
  // The training service, answered in the browser: no request leaves it.
  await context.route(
    (url) => url.pathname.startsWith('/api/'),
    (route) => {
      const body = answers[new URL(route.request().url()).pathname];
      return route.fulfill({
        status: body === undefined ? 404 : 200,
        contentType: 'application/json',
        headers: { 'access-control-allow-origin': '*' },
        body: JSON.stringify(body ?? { error: 'not here', code: 'NOT_FOUND' }),
      });
    },
  );
  // When the first record row shows, in ms from the start of the navigation.
  await context.addInitScript(() => {
    new MutationObserver((_, observer) => {
      if (document.querySelector('.records-table .record-item')) {
        window.__recordsShownAt = performance.now();
        observer.disconnect();
      }
    }).observe(document, { childList: true, subtree: true });
  });
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/** One probe action on a fresh page, as a page start would run it. */
async function probe(context, query) {
  const page = await context.newPage();
  try {
    await page.goto(pages.url(`/e2e/pages/storage-probe.html?${query}`));
    const text = await page
      .locator('#result')
      .filter({ hasText: /\S/ })
      .textContent({ timeout: 600_000 });
    const { ok, result, error } = JSON.parse(text ?? '');
    if (!ok) throw new Error(error);
    return result;
  } finally {
    await page.close();
  }
}

/** Opens the program signed in, until the dashboard shows its first record row. */
async function startUp(context) {
  const page = await context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await page.goto(pages.url('/index.html'));
    await page.waitForFunction(() => window.__recordsShownAt !== undefined, null, {
      timeout: 120_000,
    });
    if (errors.length > 0) throw new Error(errors.join('; '));
    return page.evaluate(() => window.__recordsShownAt);
  } finally {
    await page.close();
  }
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const stats = (values) => ({
  min: Math.min(...values),
  median: quantile(values, 0.5),
  p95: quantile(values, 0.95),
});
const ms = (value) => `${value.toFixed(2)} ms`;

const profiles = [];
try {
  for (const size of sizes) {
    const profile = await openProfile();
    profiles.push(profile);
    const saved = await probe(
      profile.context,
      `action=save-capacity&intraday=${size.intraday}&daily=${size.daily}`,
    );
    size.characters = saved.characters;
    const page = await profile.context.newPage();
    await page.goto(pages.url('/e2e/pages/storage-probe.html?action=report'));
    await page.evaluate((user) => {
      localStorage.setItem('kobrel-token', 'bench-token');
      localStorage.setItem('kobrel-user', JSON.stringify(user));
    }, account);
    await page.close();
    // The first start writes what the move leaves to write; the rounds measure the starts after it.
    await startUp(profile.context);
  }

  const starts = sizes.map(() => []);
  for (let round = 0; round < rounds; round += 1) {
    for (const [index, profile] of profiles.entries())
      starts[index].push(await startUp(profile.context));
  }
  const floor = stats(starts[0]);
  console.log(
    `\nPage start in Chromium: opening the program until the dashboard shows its records, ${rounds} rounds, ` +
      'the three stores in turn each round',
  );
  console.table(
    sizes.map((size, index) => {
      const s = stats(starts[index]);
      return {
        stored: size.label,
        'JSON characters': `${(size.characters / 1e6).toFixed(1)} M`,
        min: ms(s.min),
        median: ms(s.median),
        p95: ms(s.p95),
        'median / 12 stored': (s.median / floor.median).toFixed(2),
        'median above 12 stored': ms(s.median - floor.median),
        // Each round's own ratio, so a machine that slows down for a while counts alike for all three.
        'median of round ratios': quantile(
          starts[index].map((value, round) => value / starts[0][round]),
          0.5,
        ).toFixed(2),
      };
    }),
  );
  console.log(
    `goal: at most ${goals.startRatio}× the figure with 12 stored and less than ${goals.startAboveMs} ms above it`,
  );

  const largest = profiles[profiles.length - 1].context;
  const opened = await probe(largest, 'action=bench-open&count=60');
  console.log(
    `\nOpening one stored session (its whole record read, parsed and checked), ${sizes[2].label} stored`,
  );
  console.table(
    [
      ['five-day intraday session', opened.intradaySessions],
      ['300-step daily session', opened.sessions],
    ].map(([what, times]) => {
      const s = stats(times);
      return {
        session: what,
        count: times.length,
        min: ms(s.min),
        median: ms(s.median),
        p95: ms(s.p95),
      };
    }),
  );
  console.log(`goal: below ${goals.openMs} ms for a five-day session`);

  const stepRows = [];
  for (const [list, what] of [
    ['intraday', 'five-day intraday session'],
    ['daily', '300-step daily session'],
  ]) {
    const result = await probe(largest, `action=bench-step&list=${list}&steps=200`);
    const floorTask = stats(result.floor.inTask);
    const floorCommit = stats(result.commitFloor);
    for (const [mode, label] of [
      ['deferred', 'saved after the frame'],
      ['inside', 'peer: saved inside the step'],
    ]) {
      const task = stats(result[mode].inTask);
      const commit = stats(result[mode].commit);
      stepRows.push({
        step: `${what} (${(result.characters / 1000).toFixed(0)} K characters), ${label}`,
        'in-task p50': ms(task.median - floorTask.median),
        'in-task p95': ms(task.p95 - floorTask.median),
        'commit p50': ms(commit.median),
        'commit p95': ms(commit.p95),
        'commit p95 / floor p95': (commit.p95 / floorCommit.p95).toFixed(2),
      });
    }
    stepRows.push({
      step: 'floor: a transaction putting one small record',
      'in-task p50': '',
      'in-task p95': '',
      'commit p50': ms(floorCommit.median),
      'commit p95': ms(floorCommit.p95),
      'commit p95 / floor p95': '1.00',
    });
  }
  console.log(
    `\nOne step's save with ${sizes[2].label} stored, 200 steps: what it adds to the step's own task ` +
      "(to the end of the task, microtasks included, above the same steps asking for no save) and its write's time to commit",
  );
  console.table(stepRows);
  console.log(
    `goal: in-task p95 below ${goals.inTaskP95Ms} ms, commit p95 below ${goals.commitP95Ms} ms`,
  );
} finally {
  for (const profile of profiles) await profile.close();
}

const migration = await openProfile();
try {
  const seeded = await probe(migration.context, 'action=seed-legacy&megabytes=2');
  const migrated = await probe(migration.context, 'action=bench-migrate');
  console.log(
    `\nMoving a document of the earlier layout out of local storage (${(seeded.characters / 1e6).toFixed(1)} M characters)`,
  );
  console.table([
    {
      measure: 'read, sanitise, write to the database, remove the old copy',
      value: ms(migrated.milliseconds),
    },
    { measure: 'sessions moved', value: String(migrated.sessions) },
    { measure: 'old copy left in local storage', value: String(migrated.legacyLeft) },
  ]);
} finally {
  await migration.close();
  await pages.stop();
}
