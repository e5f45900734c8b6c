// Shared by the daily screen's journeys: a signed-in page of the real root against the stand-in
// service, and the start of a training from the dashboard's start control.
import { createAccount, deadline } from '../harness.mjs';

/**
 * Creates an account at the service and seeds its token and cached account before the app loads,
 * so the journey does not depend on the sign-in screen. With `clock`, the page's timers run on the
 * browser's controllable clock.
 */
export async function signedInPage(
  frontEnd,
  { viewport = { width: 1440, height: 860 }, clock = false } = {},
) {
  const { token, user } = await createAccount();
  const page = await frontEnd.context.newPage();
  await page.setViewportSize(viewport);
  // The page's timers are the browser clock's from the start, so a journey can pause and run them.
  if (clock) await page.clock.install();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.addInitScript(
    ([tokenValue, userValue]) => {
      if (localStorage.getItem('kobrel-token') === null) {
        localStorage.setItem('kobrel-token', tokenValue);
        localStorage.setItem('kobrel-user', userValue);
      }
    },
    [token, JSON.stringify(user)],
  );
  await page.goto(frontEnd.url('/'));
  return { page, errors, user };
}

/** Starts the dashboard's default training (double-blind, 300 days) and waits for the screen. */
export async function startDefaultTraining(page) {
  await page.getByRole('button', { name: '开始训练' }).click({ timeout: deadline(20_000) });
  await page.locator('.training-screen .chart-shell').waitFor({ timeout: deadline(30_000) });
}

/**
 * Opens the first stored daily training from the dashboard's records: by its own resume button
 * where the row has one, else by the row itself.
 */
export async function resumeFirstTraining(page) {
  const row = page.locator('.record-row[data-session-id]').first();
  await row.waitFor({ timeout: deadline(20_000) });
  const resume = row.getByRole('button', { name: '继续' });
  if ((await resume.count()) > 0) await resume.click();
  else await row.click();
  await page.locator('.training-screen .chart-shell').waitFor({ timeout: deadline(20_000) });
}

/** The record of a finished training on the dashboard. */
export function finishedRecord(page) {
  return page.locator('.record-row[data-session-id]', { hasText: /completed|已结束/ });
}

/** The progress label in the header, e.g. "第 3 根". */
export function barLabel(page) {
  return page.locator('.blind-symbol span').textContent();
}

export async function nextFrame(page) {
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
}
