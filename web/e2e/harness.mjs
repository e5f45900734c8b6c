// Shared by every browser journey: builds the front end against the stand-in service that the test
// command started (KOBREL_SERVICE_URL), serves the build from the preview server on the loopback
// origin the service admits, and drives Debian's Chromium through playwright-core.

import { execFileSync } from 'node:child_process';
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';
import { build, preview } from 'vite';

export const webRoot = fileURLToPath(new URL('..', import.meta.url));

/**
 * How much slower than a quiet eight-core machine this one runs the suite. scripts/e2e hands the
 * run's factor on; a journey started by hand asks the one place that works it out.
 */
function machineSlowness() {
  const given = process.env.KOBREL_TEST_SLOWNESS;
  if (given) return Math.max(1, Number(given) || 1);
  const pace = fileURLToPath(
    new URL('../../host/tests/integration/machine_pace.py', import.meta.url),
  );
  try {
    return Math.max(1, Number(execFileSync('python3', [pace], { encoding: 'utf8' })) || 1);
  } catch {
    return 1;
  }
}

export const slowness = machineSlowness();

/** A time limit of `ms` on the quiet machine, on this one; every deadline of the journeys is one. */
export function deadline(ms) {
  return Math.ceil(ms * slowness);
}

/** The browser's own time limits for actions and navigations (30 s each by default), scaled. */
export function paceContext(context) {
  context.setDefaultTimeout(deadline(30_000));
  context.setDefaultNavigationTimeout(deadline(30_000));
  return context;
}
/** The preview server's port: scripts/e2e picks a free one (and tells the service to admit it). */
export const previewPort = Number(process.env.KOBREL_PREVIEW_PORT ?? 4173);
export const previewOrigin = `http://127.0.0.1:${previewPort}`;

export const chromiumArgs = [
  '--headless',
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

/** The running stand-in service, as the test command exported it. */
export function serviceUrl() {
  const url = process.env.KOBREL_SERVICE_URL;
  if (!url) throw new Error('KOBREL_SERVICE_URL is not set: run the journeys through scripts/e2e');
  return url.replace(/\/$/, '');
}

/**
 * Builds the shipped front end into a temporary folder, then each test page (paths relative to
 * web/, e.g. "e2e/pages/api-probe.html") into the same folder, so test pages never reach dist/.
 */
export async function buildFrontEnd({ testPages = [] } = {}) {
  const outDir = await mkdtemp(join(tmpdir(), 'kobrel-e2e-web-'));
  const previous = process.env.KOBREL_API_BASE;
  process.env.KOBREL_API_BASE = serviceUrl();
  try {
    const common = { root: webRoot, configFile: join(webRoot, 'vite.config.ts'), logLevel: 'warn' };
    await build({ ...common, build: { outDir, emptyOutDir: true } });
    for (const page of testPages) {
      await build({
        ...common,
        build: { outDir, emptyOutDir: false, rolldownOptions: { input: join(webRoot, page) } },
      });
    }
  } finally {
    if (previous === undefined) delete process.env.KOBREL_API_BASE;
    else process.env.KOBREL_API_BASE = previous;
  }
  return outDir;
}

/** Serves a built folder on the preview origin; answers the server and a function that stops it. */
export async function servePreview(outDir) {
  const server = await preview({
    root: webRoot,
    configFile: false,
    logLevel: 'warn',
    build: { outDir },
    preview: { host: '127.0.0.1', port: previewPort, strictPort: true },
  });
  return { server, close: () => server.close() };
}

/** A Chromium with a fresh profile; `close` also removes the profile. */
export async function launchBrowser() {
  const profile = await mkdtemp(join(tmpdir(), 'kobrel-e2e-profile-'));
  const context = await chromium.launchPersistentContext(profile, {
    executablePath: process.env.KOBREL_CHROMIUM ?? '/usr/bin/chromium',
    headless: true,
    args: chromiumArgs,
  });
  paceContext(context);
  return {
    context,
    close: async () => {
      await context.close();
      await rm(profile, { recursive: true, force: true });
    },
  };
}

/**
 * Everything a journey needs in one step: the build (with the given test pages), the preview server
 * and a browser. `stop` undoes all three.
 */
export async function startFrontEnd(options = {}) {
  const outDir = await buildFrontEnd(options);
  const preview = await servePreview(outDir);
  let browser;
  try {
    browser = await launchBrowser();
  } catch (error) {
    await preview.close();
    throw error;
  }
  return {
    outDir,
    context: browser.context,
    url: (path = '/') => `${previewOrigin}${path}`,
    stop: async () => {
      await browser.close();
      await preview.close();
      await rm(outDir, { recursive: true, force: true });
    },
  };
}

/** An address no earlier run used, for journeys that sign up. */
export function uniqueEmail(prefix = 'trainee') {
  return `${prefix}-${process.pid}-${Date.now()}-${Math.floor(Math.random() * 1e6)}@example.com`;
}

async function serviceCall(path, init = {}) {
  const response = await fetch(`${serviceUrl()}${path}`, {
    ...init,
    headers: { 'Content-Type': 'application/json', ...init.headers },
  });
  const body = await response.json().catch(() => ({}));
  if (!response.ok) throw new Error(`${path}: ${response.status} ${body.error ?? ''}`.trim());
  return body;
}

/** Signs an account up directly at the service (no browser); answers `{ token, user }`. */
export function createAccount({
  email = uniqueEmail(),
  password = 'Trainee-Passw0rd',
  name = '学员',
} = {}) {
  return serviceCall('/api/auth/signup', {
    method: 'POST',
    body: JSON.stringify({ email, password, name }),
  });
}

/**
 * The sign-in codes the service "sent" to an e-mail address or phone number (needs the service's
 * development outbox, which the test command turns on); newest last.
 */
export async function sentCodes(to) {
  const { codes } = await serviceCall(`/api/dev/outbox?to=${encodeURIComponent(to)}`);
  return codes;
}
