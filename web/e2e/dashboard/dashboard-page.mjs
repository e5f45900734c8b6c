// Shared by the dashboard journeys: a signed-in browser tab without the sign-in screen (the account
// is made at the service and its token and account are put into local storage before the app
// loads), a document of real sessions, and what the layout checks measure.

import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { createAccount, deadline, uniqueEmail, webRoot } from '../harness.mjs';

export const screenshotDir = join(webRoot, 'test-results', 'dashboard');

/**
 * Makes an account and lets every new tab of the context start signed in with it. A tab seeds only
 * once (its session storage remembers), so a sign-out in that tab survives a reload.
 */
export async function signInContext(context, name = '学员') {
  const email = uniqueEmail('dashboard');
  const { token, user } = await createAccount({ email, name });
  await context.addInitScript(
    ([storedToken, storedUser]) => {
      if (sessionStorage.getItem('kobrel-e2e-seeded') === '1') return;
      sessionStorage.setItem('kobrel-e2e-seeded', '1');
      localStorage.setItem('kobrel-token', storedToken);
      localStorage.setItem('kobrel-user', JSON.stringify(storedUser));
    },
    [token, user],
  );
  return { email, token, user };
}

/** Fails the journey on any alert (the starters report their failures in one). */
export function collectProblems(page) {
  const problems = [];
  page.on('pageerror', (error) => problems.push(`page error: ${error.message}`));
  page.on('dialog', async (dialog) => {
    problems.push(`alert: ${dialog.message()}`);
    await dialog.dismiss();
  });
  return problems;
}

/** Stores a document of real sessions through the app's own store (see pages/seed-records.ts). */
export async function seedRecords(page, url, query = 'daily=12&intraday=3&limitUp=3') {
  await page.goto(url(`/e2e/dashboard/pages/seed-records.html?${query}`));
  const text = await page
    .locator('#result')
    .filter({ hasText: /\S/ })
    .textContent({ timeout: deadline(30_000) });
  const outcome = JSON.parse(text ?? '');
  if (!outcome.ok) throw new Error(outcome.error);
  return outcome.result;
}

export async function openDashboard(page, url) {
  await page.goto(url('/'));
  await page.locator('main.dashboard').waitFor({ timeout: deadline(20_000) });
}

export async function screenshot(page, name) {
  await mkdir(screenshotDir, { recursive: true });
  await page.screenshot({ path: join(screenshotDir, `${name}.png`) });
}

/**
 * Runs in the page. The grid's column widths, the entry cards' heights, and for every entry-card
 * button and record row whether a press at its centre reaches it once it is scrolled into view.
 */
export function measureDashboard() {
  const box = (element) => element.getBoundingClientRect();
  const reachable = (element) => {
    element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const rect = box(element);
    const inside =
      rect.top >= 0 &&
      rect.left >= 0 &&
      rect.bottom <= window.innerHeight &&
      rect.right <= window.innerWidth;
    const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
    return inside && hit !== null && (hit === element || element.contains(hit));
  };
  const label = (element) => element.textContent.trim();
  const grid = document.querySelector('.dashboard-grid');
  const table = document.querySelector('.records-table');
  const rows = [...document.querySelectorAll('.record-item')];
  return {
    viewport: [window.innerWidth, window.innerHeight],
    columns: getComputedStyle(grid)
      .gridTemplateColumns.split(' ')
      .map((width) => Math.round(parseFloat(width))),
    historyWidth: Math.round(box(document.querySelector('.history-pane')).width),
    setupWidth: Math.round(box(document.querySelector('.setup-pane')).width),
    cardHeights: [...document.querySelectorAll('.intraday-entry-card')].map((card) =>
      Math.round(box(card).height),
    ),
    analyticsHeight: Math.round(box(document.querySelector('.analytics-card')).height),
    tableHeight: Math.round(box(table).height),
    rowsInsideTable: rows.every((row) => box(row).bottom <= box(table).bottom + 0.5),
    buttons: [...document.querySelectorAll('.intraday-entry-actions button')].map((button) => [
      label(button),
      reachable(button),
    ]),
    rows: rows.map((row) => [row.dataset.sessionId, reachable(row)]),
    startButton: reachable(document.querySelector('.start-button')),
    pageScroll: [document.documentElement.scrollTop, document.documentElement.scrollLeft],
  };
}

/**
 * Runs in the page: scrolls each selected element into view and tells whether it lies wholly inside
 * the window and a press at its centre reaches it.
 */
export function reachableElements(selector) {
  return [...document.querySelectorAll(selector)].map((element) => {
    element.scrollIntoView({ block: 'nearest', inline: 'nearest' });
    const rect = element.getBoundingClientRect();
    const inside =
      rect.top >= 0 &&
      rect.left >= 0 &&
      rect.bottom <= window.innerHeight &&
      rect.right <= window.innerWidth;
    const hit = document.elementFromPoint(rect.left + rect.width / 2, rect.top + rect.height / 2);
    return {
      text: element.textContent.trim(),
      reached: inside && hit !== null && (hit === element || element.contains(hit)),
    };
  });
}
