// Browser bench of the records store: builds the storage probe page, runs it in Debian's Chromium
// and prints what one step's save costs with a large document stored, what a page start's read of
// that database costs, and what moving a 2 MB document of the earlier layout costs. It never fails
// on a time.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { startPages } from '../../e2e/chart/chart-page.mjs';
import { chromiumArgs } from '../../e2e/harness.mjs';

const goals = { stepSaveMs: 5 };
const pages = await startPages(['e2e/pages/storage-probe.html']);

async function withProfile(work) {
  const profile = await mkdtemp(join(tmpdir(), 'kobrel-bench-state-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.KOBREL_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
  });
  try {
    return await work(context);
  } finally {
    await context.close();
    await rm(profile, { recursive: true, force: true });
  }
}

/** Each action on a fresh page, as a page start would run it. */
async function probe(context, query) {
  const page = await context.newPage();
  try {
    await page.goto(pages.url(`/e2e/pages/storage-probe.html?${query}`));
    const text = await page.locator('#result').filter({ hasText: /\S/ }).textContent({ timeout: 300_000 });
    const { ok, result, error } = JSON.parse(text ?? '');
    if (!ok) throw new Error(error);
    return result;
  } finally {
    await page.close();
  }
}

const quantile = (values, q) => {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor(q * sorted.length))];
};
const ms = (value) => `${value.toFixed(2)} ms`;

try {
  await withProfile(async (context) => {
    const saved = await probe(context, 'action=save-capacity&intraday=40&daily=200');
    const reads = [];
    for (let run = 0; run < 5; run += 1) reads.push((await probe(context, 'action=bench-read')).milliseconds);
    const { times } = await probe(context, 'action=bench-step&steps=200');
    console.log(
      `\nRecords in the browser database (Chromium): 40 five-day intraday and 200 daily sessions, ` +
        `${(saved.characters / 1e6).toFixed(1)} M characters of JSON`,
    );
    console.table([
      { measure: 'first save of the whole document', value: ms(saved.milliseconds) },
      { measure: 'page start: read of the database, median of 5', value: ms(quantile(reads, 0.5)) },
      { measure: 'one step: save of the changed session, median', value: ms(quantile(times, 0.5)) },
      { measure: 'one step: save of the changed session, p95', value: ms(quantile(times, 0.95)) },
      { measure: 'goal for a step (p95)', value: `< ${goals.stepSaveMs} ms` },
    ]);
  });

  await withProfile(async (context) => {
    const seeded = await probe(context, 'action=seed-legacy&megabytes=2');
    const migrated = await probe(context, 'action=bench-migrate');
    console.log(`\nMoving a document of the earlier layout out of local storage (${(seeded.characters / 1e6).toFixed(1)} M characters)`);
    console.table([
      { measure: 'read, sanitise, write to the database, remove the old copy', value: ms(migrated.milliseconds) },
      { measure: 'sessions moved', value: String(migrated.sessions) },
      { measure: 'old copy left in local storage', value: String(migrated.legacyLeft) },
    ]);
  });
} finally {
  await pages.stop();
}
