// The trainee's records through the real root in Chromium: a document far larger than local storage
// holds survives restarts without a refused save, and a document left in local storage by the
// earlier layout moves into the browser database.

import assert from 'node:assert/strict';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { chromium } from 'playwright-core';
import {
  buildFrontEnd,
  chromiumArgs,
  createAccount,
  deadline,
  paceContext,
  previewOrigin,
  servePreview,
} from '../harness.mjs';

let outDir;
let preview;
let account;

before(async () => {
  outDir = await buildFrontEnd({ testPages: ['e2e/pages/storage-probe.html'] });
  preview = await servePreview(outDir);
  account = await createAccount();
});

after(async () => {
  await preview?.close();
  if (outDir) await rm(outDir, { recursive: true, force: true });
});

/** One run of the browser on a profile that outlives it, as the program's profile does. */
async function runBrowser(profile, work) {
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.KOBREL_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
    viewport: { width: 1440, height: 860 },
  });
  paceContext(context);
  try {
    const page = context.pages()[0] ?? (await context.newPage());
    const errors = [];
    page.on('pageerror', (error) => errors.push(error.message));
    const result = await work(page);
    assert.deepEqual(errors, []);
    return result;
  } finally {
    await context.close();
  }
}

async function probe(page, query) {
  await page.goto(`${previewOrigin}/e2e/pages/storage-probe.html?${query}`);
  const text = await page
    .locator('#result')
    .filter({ hasText: /\S/ })
    .textContent({ timeout: deadline(120_000) });
  const { ok, result, error } = JSON.parse(text ?? '');
  assert.equal(ok, true, error);
  return result;
}

async function signIn(page) {
  await page.evaluate(({ token, user }) => {
    localStorage.setItem('kobrel-token', token);
    localStorage.setItem('kobrel-user', JSON.stringify(user));
  }, account);
}

/** Opens the program, waits until it has loaded the records and shown the dashboard. */
async function openProgram(page) {
  await page.goto(`${previewOrigin}/`);
  await page.locator('.dashboard').waitFor({ timeout: deadline(60_000) });
  // The loaded document is written back at once; give that write time to be refused, if it were.
  await page.waitForTimeout(deadline(1500));
  assert.equal(await page.locator('.save-failure-notice').count(), 0, 'no save was refused');
}

test('forty five-day intraday and two hundred 300-step daily sessions with Chinese names survive restarts', async () => {
  const profile = await mkdtemp(join(tmpdir(), 'kobrel-e2e-capacity-'));
  try {
    const saved = await runBrowser(profile, async (page) => {
      const result = await probe(page, 'action=save-capacity&intraday=40&daily=200');
      assert.equal(result.saved, true);
      // Far more than local storage holds (about 5 M characters in Chromium, 2.6 M in WebKit).
      assert.ok(result.characters > 12_000_000, String(result.characters));
      await signIn(page);
      await openProgram(page);
      return result;
    });

    await runBrowser(profile, async (page) => {
      await openProgram(page);
      const report = await probe(page, 'action=report');
      assert.deepEqual(report.database.meta.sessionKeys, saved.sessions);
      assert.deepEqual(report.database.meta.intradayKeys, saved.intraday);
      assert.equal(report.database.sessions.length, 200);
      assert.equal(report.database.intraday.length, 40);
      assert.deepEqual(report.database.instrumentNames, ['训练样本股份0号', '训练样本股份1号']);
      assert.equal(report.legacy, false);
    });
  } finally {
    await rm(profile, { recursive: true, force: true });
  }
});

test('a document of the earlier layout moves into the database and leaves local storage', async () => {
  const profile = await mkdtemp(join(tmpdir(), 'kobrel-e2e-migration-'));
  try {
    const seeded = await runBrowser(profile, async (page) => {
      const result = await probe(page, 'action=seed-legacy&megabytes=2');
      assert.ok(result.characters > 2 * 1024 * 1024, String(result.characters));
      assert.deepEqual((await probe(page, 'action=report')).database, { exists: false });
      await signIn(page);
      await openProgram(page);
      await page.waitForFunction(() => localStorage.getItem('marvane-state-v1') === null, null, {
        timeout: deadline(30_000),
      });
      return result;
    });

    await runBrowser(profile, async (page) => {
      const report = await probe(page, 'action=report');
      assert.equal(report.legacy, false);
      assert.deepEqual(report.database.meta.sessionKeys, seeded.sessions);
      assert.deepEqual(report.database.meta.intradayKeys, seeded.intraday);
      assert.deepEqual([...report.database.sessions].sort(), [...seeded.sessions].sort());
    });
  } finally {
    await rm(profile, { recursive: true, force: true });
  }
});
