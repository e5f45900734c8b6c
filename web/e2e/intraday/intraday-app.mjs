// What the intraday journeys share: a signed-in browser on the real app, a training built by the
// app's own starters from the service's bars and stored as the document, and the way onto its
// screen through whichever dashboard is in place (the records table's row, or the placeholder's
// resume button).

import assert from 'node:assert/strict';
import { createAccount, deadline, startFrontEnd } from '../harness.mjs';

export const seedPage = 'e2e/intraday/training-seed.html';

/** The front end with the seed page; `stop` ends it. */
export function startIntradayApp() {
  return startFrontEnd({ testPages: [seedPage] });
}

/** A page of a fresh context whose local storage holds a new account's token and cached user. */
export async function signedInPage(app, { viewport = { width: 1440, height: 860 } } = {}) {
  const { token, user } = await createAccount();
  const page = await app.context.newPage();
  await page.setViewportSize(viewport);
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  page.on('dialog', (dialog) => {
    errors.push(`dialog: ${dialog.message()}`);
    void dialog.dismiss();
  });
  await page.goto(app.url(`/${seedPage}?action=read`));
  await page.evaluate(
    ([t, u]) => {
      localStorage.setItem('kobrel-token', t);
      localStorage.setItem('kobrel-user', JSON.stringify(u));
    },
    [token, user],
  );
  return { page, errors };
}

async function runSeedPage(page, app, query) {
  await page.goto(app.url(`/${seedPage}?${new URLSearchParams(query)}`));
  const result = page.locator('#result');
  await result.filter({ hasText: /^\{/ }).waitFor({ timeout: deadline(60_000) });
  const answer = JSON.parse(await result.textContent());
  assert.ok(answer.ok, answer.error);
  return answer.result;
}

/** Builds and stores a training; answers its id, code, name, trading dates and minutes a day. */
export function seedTraining(page, app, query) {
  return runSeedPage(page, app, { action: 'seed', ...query });
}

/** Stores a training the journey made itself as the document's only record; answers as `seedTraining`. */
export async function storeTraining(page, app, session) {
  await page.evaluate(
    (json) => sessionStorage.setItem('seed-session', json),
    JSON.stringify(session),
  );
  return runSeedPage(page, app, { action: 'store' });
}

/** What the stored document holds now (preferences and a digest of each intraday session). */
export function readDocument(page, app) {
  return runSeedPage(page, app, { action: 'read' });
}

const kindTexts = {
  intraday: { tab: '分时训练', resume: '继续分时训练', review: '打开分时复盘' },
  'limit-up': { tab: '涨停板训练', resume: '继续涨停板训练', review: '打开涨停板复盘' },
};

/** The dashboard's entry to the stored training of this kind (the only one stored). */
async function recordEntry(page, kind) {
  await page.locator('.dashboard').waitFor({ timeout: deadline(30_000) });
  const tabs = page.locator('.record-category-tabs');
  if ((await tabs.count()) > 0) {
    await tabs.getByRole('button', { name: kindTexts[kind].tab, exact: true }).click();
    return page
      .locator(
        `.record-item[title="${kindTexts[kind].resume}"], .record-item[title="${kindTexts[kind].review}"]`,
      )
      .first();
  }
  return page.locator('.record-item[data-intraday-session-id] button', { hasText: '继续' }).first();
}

/** From the app's start page onto the training screen of the stored training. */
export async function openStoredTraining(page, app, kind) {
  await page.goto(app.url('/'));
  await (await recordEntry(page, kind)).click();
  await page.locator('.intraday-screen').waitFor({ timeout: deadline(30_000) });
}

/** The dashboard's record of the training, once the screen has been left. */
export async function dashboardRecord(page) {
  const tabs = page.locator('.record-category-tabs');
  await page.locator('.dashboard').waitFor({ timeout: deadline(30_000) });
  if ((await tabs.count()) > 0) return page.locator('.records-table .record-item').first();
  return page.locator('.record-item[data-intraday-session-id]').first();
}

/** Waits until the element's whole text is `text` (a string or a pattern). */
export async function waitForText(page, selector, text) {
  const pattern =
    typeof text === 'string'
      ? new RegExp(`^${text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&')}$`)
      : text;
  await page
    .locator(selector)
    .filter({ hasText: pattern })
    .first()
    .waitFor({ timeout: deadline(15_000) });
}

/** The value of a metric row of the side column, by its caption. */
export function metric(page, label) {
  return page.locator('.intraday-metrics span', { hasText: label }).locator('b');
}
