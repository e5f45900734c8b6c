import assert from 'node:assert/strict';
import { readFile } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { packageAppVersion } from '../build/app-version.js';
import { deadline, serviceUrl, startFrontEnd } from './harness.mjs';

let frontEnd;

before(async () => {
  frontEnd = await startFrontEnd({ testPages: ['e2e/pages/api-probe.html'] });
});

after(async () => {
  await frontEnd?.stop();
});

test('the API client signs up, reads the account and is refused a wrong password by the real service', async () => {
  const page = await frontEnd.context.newPage();
  const email = `probe-${process.pid}-${Date.now()}@example.com`;
  await page.goto(frontEnd.url(`/e2e/pages/api-probe.html?email=${encodeURIComponent(email)}`));
  const text = await page
    .locator('#result')
    .filter({ hasText: /\S/ })
    .textContent({ timeout: deadline(15_000) });
  const { ok, result, error } = JSON.parse(text ?? '');
  assert.equal(ok, true, error);

  assert.equal(result.base, serviceUrl());
  // Outside the desktop host the version falls back, and the stand-in announces nothing newer.
  assert.equal(result.appVersion, packageAppVersion());
  assert.equal(result.update, null);
  assert.equal(typeof result.capabilities.email, 'boolean');
  assert.equal(result.signedUp.email, email);
  assert.equal(result.signedUp.name, '探针');
  assert.equal(result.tokenStored, true);
  assert.equal(result.me.email, email);

  assert.equal(result.wrongPassword.status, 401);
  assert.equal(typeof result.wrongPassword.message, 'string');
  assert.notEqual(result.wrongPassword.message, '');
  assert.equal(result.tokenAfterFailedLogin, null);
  assert.equal(result.cachedUserAfterFailedLogin, null);
  await page.close();
});

test('the built entry page loads one script, one style sheet and serves the brand icon', async () => {
  const html = await readFile(join(frontEnd.outDir, 'index.html'), 'utf8');
  assert.equal(html.match(/<script\b/g)?.length, 1);
  assert.equal(html.match(/rel="stylesheet"/g)?.length, 1);
  assert.match(html, /<meta name="theme-color" content="#071018"/);
  assert.match(html, /^<!doctype html>/i);
  assert.match(html, /<meta charset="UTF-8"/);
  assert.match(html, /<meta name="viewport" content="width=device-width, initial-scale=1.0"/);
  assert.match(html, /<title>Kobrel<\/title>/);
  assert.match(
    html,
    /<script type="module" crossorigin src="\/assets\/[^"]+-[\w-]+\.js"><\/script>/,
  );
  assert.match(html, /<link rel="stylesheet" crossorigin href="\/assets\/[^"]+-[\w-]+\.css">/);
  // The root holds the loading screen until the script replaces it.
  assert.match(
    html,
    /<body>\s*(<!--[\s\S]*?-->\s*)?<div id="root"><div class="loading-screen"><span><\/span><strong>正在载入训练数据<\/strong><\/div><\/div>\s*<\/body>/,
  );

  const page = await frontEnd.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(frontEnd.url('/'));
  await page.locator('#root .auth-gate').waitFor({ timeout: deadline(10_000) });
  assert.deepEqual(errors, []);
  assert.equal(await page.evaluate(() => document.documentElement.lang), 'zh-CN');

  const icon = await page.request.get(frontEnd.url('/brand/kobrel-icon.png'));
  assert.equal(icon.status(), 200);
  assert.equal(icon.headers()['content-type'], 'image/png');
  await page.close();
});

test('a right click opens no context menu', async () => {
  const page = await frontEnd.context.newPage();
  await page.goto(frontEnd.url('/'));
  const prevented = await page.evaluate(() => {
    const event = new MouseEvent('contextmenu', { bubbles: true, cancelable: true, button: 2 });
    document.getElementById('root')?.dispatchEvent(event);
    return event.defaultPrevented;
  });
  assert.equal(prevented, true);
  await page.close();
});
