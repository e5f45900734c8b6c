// The sign-in screen in Chromium against the stand-in service (SMS on, codes readable from the
// development outbox). Outside the desktop host nothing can be remembered in the credential store,
// so these journeys check the remembered e-mail, phone and flag, and that no password is ever kept
// in local storage; the password coming back from the credential store is the host's journey.

import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import {
  createAccount,
  deadline,
  launchBrowser,
  sentCodes,
  serviceUrl,
  startFrontEnd,
  uniqueEmail,
  webRoot,
} from '../harness.mjs';

const shots = join(webRoot, 'test-results', 'auth');
let frontEnd;

before(async () => {
  frontEnd = await startFrontEnd();
  await mkdir(shots, { recursive: true });
});

after(async () => {
  await frontEnd?.stop();
});

let phoneSerial = 0;
/** A mobile number no other run used (the service limits how often one number gets a code). */
function uniquePhone() {
  phoneSerial += 1;
  const digits = `${Date.now() % 1e7}${phoneSerial}${Math.floor(Math.random() * 1e3)}`.padStart(
    10,
    '0',
  );
  return `13${digits.slice(-9)}`;
}

const emailField = (page) => page.getByPlaceholder('例如 12345678@qq.com');
const passwordField = (page) => page.locator('.auth-gate input[type="password"]').first();
const submit = (page) => page.locator('.auth-gate-submit');
const message = (page) => page.locator('.auth-gate-message');
const storage = (page) =>
  page.evaluate(() =>
    Object.fromEntries(Object.keys(localStorage).map((k) => [k, localStorage.getItem(k)])),
  );

/**
 * A fresh sign-in screen: empty local storage unless `seed` puts something there first. Waits for
 * the health check (it switches to the phone method when SMS is offered), then picks `method`.
 */
async function openSignIn(page, { seed = {}, method = null } = {}) {
  // Seeded from an empty page of the same origin: a screen loaded for seeding would still run its
  // opening (which removes the legacy key) after the seed was written.
  const blank = frontEnd.url('/seed-storage');
  await page.route(blank, (route) =>
    route.fulfill({ contentType: 'text/html', body: '<!doctype html><title>seed</title>' }),
  );
  await page.goto(blank);
  await page.evaluate((entries) => {
    localStorage.clear();
    for (const [key, value] of Object.entries(entries)) localStorage.setItem(key, value);
  }, seed);
  await page.goto(frontEnd.url('/'));
  await page
    .locator('.auth-method-tabs button.active', { hasText: '手机验证码' })
    .or(page.locator('.auth-method-tabs button', { hasText: '（暂未开放）' }))
    .waitFor();
  if (method === 'email')
    await page.locator('.auth-method-tabs button', { hasText: '邮箱密码' }).click();
}

/** What signing out leaves behind, without depending on where the dashboard puts its button. */
async function dropSession(page, method = 'email') {
  await page.evaluate(() => {
    localStorage.removeItem('kobrel-token');
    localStorage.removeItem('kobrel-user');
  });
  await page.reload();
  await page.locator('.auth-method-tabs button.active', { hasText: '手机验证码' }).waitFor();
  if (method === 'email')
    await page.locator('.auth-method-tabs button', { hasText: '邮箱密码' }).click();
}

async function expectSignedIn(page) {
  await page.locator('.auth-gate').waitFor({ state: 'detached', timeout: deadline(15_000) });
  const stored = await storage(page);
  assert.ok(stored['kobrel-token'], 'a token is stored');
  return stored;
}

async function expectMessage(page, text) {
  await page
    .locator('.auth-gate-message', { hasText: text })
    .waitFor({ timeout: deadline(10_000) });
  assert.equal(await message(page).textContent(), text);
  assert.equal(await submit(page).isDisabled(), false);
}

async function expectNoToken(page) {
  const stored = await storage(page);
  assert.equal(stored['kobrel-token'], undefined);
  assert.equal(stored['kobrel-user'], undefined);
}

function assertNoPassword(stored, ...passwords) {
  assert.equal(stored['kobrel-saved-password'], undefined);
  for (const password of passwords) {
    const holders = Object.entries(stored).filter(([, value]) => value?.includes(password));
    assert.deepEqual(holders, [], `no local storage key holds the password`);
  }
}

async function withPage(run) {
  const page = await frontEnd.context.newPage();
  const errors = [];
  page.on('pageerror', (error) => errors.push(error.message));
  try {
    await run(page);
    assert.deepEqual(errors, []);
  } finally {
    await page.close();
  }
}

test('signs up by e-mail, then signs in with the same address', () =>
  withPage(async (page) => {
    const email = uniqueEmail('signup');
    const password = 'Sign-up Passw0rd';
    await openSignIn(page, { method: 'email' });
    await page.locator('.auth-gate-tabs button', { hasText: '注册' }).click();
    await page.getByLabel('昵称').fill('新学员');
    await emailField(page).fill(`  ${email.toUpperCase()} `);
    await passwordField(page).fill(password);
    await submit(page).click();
    await expectMessage(page, '请先阅读并同意用户协议和隐私政策。');
    await expectNoToken(page);

    await page.locator('.auth-consent input').check();
    await submit(page).click();
    let stored = await expectSignedIn(page);
    assert.equal(JSON.parse(stored['kobrel-user']).email, email);
    assert.equal(JSON.parse(stored['kobrel-user']).name, '新学员');
    assert.equal(stored['kobrel-last-email'], email);
    assert.equal(stored['kobrel-remember-password'], '0');
    assertNoPassword(stored, password);

    await dropSession(page);
    assert.equal(await emailField(page).inputValue(), email);
    assert.equal(await passwordField(page).inputValue(), '');
    await passwordField(page).fill(password);
    await submit(page).click();
    stored = await expectSignedIn(page);
    assert.equal(JSON.parse(stored['kobrel-user']).email, email);
  }));

test('remembers the address and the flag, never the password in local storage; unticking clears the flag', () =>
  withPage(async (page) => {
    const email = uniqueEmail('remember');
    const password = 'Remember-Passw0rd';
    await createAccount({ email, password });
    await openSignIn(page, { method: 'email' });
    await emailField(page).fill(email);
    await passwordField(page).fill(password);
    await page.getByLabel('记住密码').check();
    await submit(page).click();
    let stored = await expectSignedIn(page);
    assert.equal(stored['kobrel-remember-password'], '1');
    assert.equal(stored['kobrel-last-email'], email);
    assertNoPassword(stored, password);

    await dropSession(page);
    assert.equal(await emailField(page).inputValue(), email);
    assert.equal(await page.getByLabel('记住密码').isChecked(), true);
    // Outside the host the credential store holds nothing, so there is nothing to fill in.
    assert.equal(await passwordField(page).inputValue(), '');

    await passwordField(page).fill(password);
    await page.getByLabel('记住密码').uncheck();
    await submit(page).click();
    stored = await expectSignedIn(page);
    assert.equal(stored['kobrel-remember-password'], '0');
    assertNoPassword(stored, password);
    await dropSession(page);
    assert.equal(await page.getByLabel('记住密码').isChecked(), false);
  }));

test('moves the clear-text password of an earlier version out of local storage when the screen opens', () =>
  withPage(async (page) => {
    const email = uniqueEmail('legacy');
    const password = 'Legacy-Passw0rd';
    await createAccount({ email, password });
    await openSignIn(page, {
      seed: {
        'kobrel-last-email': email,
        'kobrel-remember-password': '1',
        'kobrel-saved-password': password,
      },
      method: 'email',
    });
    // The field is filled once the credential store has answered.
    await page.waitForFunction(
      (expected) => document.querySelector('.auth-gate input[type="password"]')?.value === expected,
      password,
    );
    assertNoPassword(await storage(page), password);

    await submit(page).click();
    const stored = await expectSignedIn(page);
    assertNoPassword(stored, password);
    assert.equal(stored['kobrel-remember-password'], '1');

    // With the flag clear the old value is not even filled in, and still removed.
    await openSignIn(page, {
      seed: { 'kobrel-remember-password': '0', 'kobrel-saved-password': password },
      method: 'email',
    });
    assert.equal(await passwordField(page).inputValue(), '');
    assertNoPassword(await storage(page), password);
  }));

test('resets the password through the e-mail code, then signs in with the new one', () =>
  withPage(async (page) => {
    const email = uniqueEmail('reset');
    await createAccount({ email, password: 'Old-Passw0rd' });
    const fresh = 'New-Passw0rd';
    await openSignIn(page, { method: 'email' });
    await page.getByRole('button', { name: '忘记密码？' }).click();
    assert.equal(await submit(page).textContent(), '发送邮箱验证码');
    await emailField(page).fill(email);
    await submit(page).click();
    await expectMessage(page, '验证码已发送到邮箱，请查看邮箱后输入验证码。');
    const codes = await sentCodes(email);
    const { code } = codes.at(-1);

    await page.getByPlaceholder('输入 6 位验证码').fill(code === '000000' ? '111111' : '000000');
    await page.getByPlaceholder('至少 6 位').fill(fresh);
    await page.getByPlaceholder('再次输入新密码').fill(fresh);
    await submit(page).click();
    await expectMessage(page, '验证码错误或已过期，请重新获取。');
    assert.equal(await submit(page).textContent(), '验证并重置密码');

    await page.getByPlaceholder('输入 6 位验证码').fill(code);
    await submit(page).click();
    await expectMessage(page, '密码已重置，请使用新密码登录。');
    await expectNoToken(page);
    assert.equal(await submit(page).textContent(), '登录客户端');
    assert.equal(await emailField(page).inputValue(), email);
    assert.equal(await passwordField(page).inputValue(), fresh);
    assertNoPassword(await storage(page), fresh);

    await submit(page).click();
    await expectSignedIn(page);
  }));

test('signs in by SMS code and remembers the phone number only', () =>
  withPage(async (page) => {
    const phone = uniquePhone();
    await openSignIn(page, {
      seed: { 'kobrel-last-email': 'kept@example.com', 'kobrel-remember-password': '1' },
    });
    await page.locator('.auth-method-tabs button.active', { hasText: '手机验证码' }).waitFor();
    assert.equal(
      await page.locator('.auth-method-tabs button').first().getAttribute('title'),
      '手机号验证码登录',
    );
    await page.getByPlaceholder('请输入11位手机号').fill(phone);
    await page.getByPlaceholder('输入6位验证码').fill('123456');
    await submit(page).click();
    await expectMessage(page, '验证码错误或已过期，请重新获取。');
    await expectNoToken(page);

    await page.getByRole('button', { name: '获取验证码' }).click();
    await expectMessage(page, '验证码已发送，5分钟内有效。');
    assert.match(await page.locator('.auth-code-row button').textContent(), /^\d+秒$/);
    const { code } = (await sentCodes(phone)).at(-1);
    await page.getByPlaceholder('输入6位验证码').fill(code);
    await submit(page).click();
    const stored = await expectSignedIn(page);
    assert.equal(stored['kobrel-last-phone'], phone);
    assert.equal(stored['kobrel-last-email'], 'kept@example.com');
    assert.equal(stored['kobrel-remember-password'], '1');
    assert.equal(JSON.parse(stored['kobrel-user']).phone, phone);

    await dropSession(page, 'phone');
    assert.equal(await page.getByPlaceholder('请输入11位手机号').inputValue(), phone);
  }));

test('the SMS button counts down from 60 seconds on the page clock', async () => {
  const browser = await launchBrowser();
  try {
    const page = await browser.context.newPage();
    await page.clock.install({ time: new Date('2026-01-05T09:00:00Z') });
    await page.clock.pauseAt(new Date('2026-01-05T09:00:01Z'));
    await page.goto(frontEnd.url('/'));
    await page.locator('.auth-method-tabs button.active', { hasText: '手机验证码' }).waitFor();
    await page.getByPlaceholder('请输入11位手机号').fill(uniquePhone());
    const button = page.locator('.auth-code-row button');
    await button.click();
    await page.locator('.auth-code-row button', { hasText: '60秒' }).waitFor();
    assert.equal(await button.isDisabled(), true);
    await page.clock.runFor(1000);
    await page.locator('.auth-code-row button', { hasText: '59秒' }).waitFor();
    await page.locator('.auth-gate-tabs button', { hasText: '注册' }).click();
    assert.equal(await button.textContent(), '59秒');
    await page.clock.runFor(59_000);
    await page.locator('.auth-code-row button', { hasText: '获取验证码' }).waitFor();
    assert.equal(await button.isDisabled(), false);
  } finally {
    await browser.close();
  }
});

test('without SMS, or with a failing health check, only the e-mail method is offered', () =>
  withPage(async (page) => {
    const outcomes = [
      (route) =>
        route.fulfill({
          status: 200,
          contentType: 'application/json',
          body: JSON.stringify({ capabilities: { email: true, sms: false } }),
        }),
      (route) => route.fulfill({ status: 503, contentType: 'application/json', body: '{}' }),
      (route) => route.fulfill({ status: 200, contentType: 'text/html', body: '<html>' }),
      (route) => route.abort('connectionrefused'),
    ];
    for (const answer of outcomes) {
      await page.unroute('**/api/health');
      await page.route('**/api/health', answer);
      await openSignIn(page);
      const phoneTab = page.locator('.auth-method-tabs button').first();
      await page
        .locator('.auth-method-tabs button', { hasText: '手机验证码（暂未开放）' })
        .waitFor();
      assert.equal(await phoneTab.isDisabled(), true);
      assert.equal(await phoneTab.getAttribute('title'), '短信服务开通后即可使用');
      assert.equal(await page.locator('.auth-method-tabs button.active').textContent(), '邮箱密码');
      assert.equal(await emailField(page).isVisible(), true);
    }
  }));

test('an unreachable service shows the network text and stores no token', () =>
  withPage(async (page) => {
    await page.route('**/api/**', (route) => route.abort('connectionrefused'));
    await openSignIn(page);
    assert.equal(await page.locator('.auth-method-tabs button.active').textContent(), '邮箱密码');
    await emailField(page).fill('someone@example.com');
    await passwordField(page).fill('Any-Passw0rd');
    await submit(page).click();
    await expectMessage(page, '网络连接失败，请检查服务器是否在线（Failed to fetch）');
    await expectNoToken(page);
  }));

test('a refused sign-in shows the service text verbatim and leaves no token behind', () =>
  withPage(async (page) => {
    const email = uniqueEmail('refused');
    await createAccount({ email, password: 'Right-Passw0rd' });
    const reply = await fetch(`${serviceUrl()}/api/auth/login`, {
      method: 'POST',
      headers: { 'Content-Type': 'application/json' },
      body: JSON.stringify({ email, password: 'Wrong-Passw0rd' }),
    });
    assert.equal(reply.status, 401);
    const { error } = await reply.json();

    await openSignIn(page, { method: 'email' });
    await emailField(page).fill(email);
    await passwordField(page).fill('Wrong-Passw0rd');
    await page.getByLabel('记住密码').check();
    await submit(page).click();
    await expectMessage(page, error);
    await expectNoToken(page);
    const stored = await storage(page);
    assert.equal(stored['kobrel-last-email'], undefined);
    assert.equal(stored['kobrel-remember-password'], undefined);
    assertNoPassword(stored, 'Wrong-Passw0rd');

    // Checks that fail before any call leave nothing either.
    await passwordField(page).fill('short');
    await submit(page).click();
    await expectMessage(page, '密码至少 6 位。');
    await emailField(page).fill('1234');
    await submit(page).click();
    await expectMessage(page, '请输入完整邮箱，例如 12345678@qq.com');
    await expectNoToken(page);
  }));

const sizes = [
  [1440, 860],
  [1024, 650],
  [1920, 1080],
];

/** Each mode the screen has, reached from a fresh screen. */
const modes = [
  [
    'login-email',
    (page) => page.locator('.auth-method-tabs button', { hasText: '邮箱密码' }).click(),
  ],
  ['login-phone', async () => undefined],
  [
    'signup-email',
    async (page) => {
      await page.locator('.auth-gate-tabs button', { hasText: '注册' }).click();
      await page.locator('.auth-method-tabs button', { hasText: '邮箱密码' }).click();
    },
  ],
  ['signup-phone', (page) => page.locator('.auth-gate-tabs button', { hasText: '注册' }).click()],
  [
    'reset-code-sent',
    async (page) => {
      const email = uniqueEmail('shot');
      await createAccount({ email });
      await page.locator('.auth-method-tabs button', { hasText: '邮箱密码' }).click();
      await page.getByRole('button', { name: '忘记密码？' }).click();
      await emailField(page).fill(email);
      await submit(page).click();
      await page.locator('.auth-gate-message').waitFor();
      await page.getByPlaceholder('输入 6 位验证码').fill('12345');
      await submit(page).click();
      await page.locator('.auth-gate-message', { hasText: '请输入 6 位邮箱验证码。' }).waitFor();
    },
  ],
];

test('every mode fits or scrolls at each window size, with the card top and the submit button in reach', () =>
  withPage(async (page) => {
    for (const [width, height] of sizes) {
      await page.setViewportSize({ width, height });
      for (const [name, reach] of modes) {
        await openSignIn(page);
        await reach(page);
        await page.locator('.auth-gate').evaluate((gate) => gate.scrollTo(0, 0));
        const card = await page.locator('.auth-gate-card').boundingBox();
        assert.ok(card && card.y >= 0, `${name} ${width}x${height}: the card's top is on screen`);
        await page.screenshot({ path: join(shots, `${name}-${width}x${height}.png`) });

        await submit(page).scrollIntoViewIfNeeded();
        const button = await submit(page).boundingBox();
        assert.ok(
          button && button.y >= 0 && button.y + button.height <= height,
          `${name} ${width}x${height}: submit reachable`,
        );
        const onTop = await submit(page).evaluate((element) => {
          const box = element.getBoundingClientRect();
          return (
            document.elementFromPoint(box.x + box.width / 2, box.y + box.height / 2) === element
          );
        });
        assert.equal(onTop, true);
        if (name === 'reset-code-sent' && width === 1024) {
          const scrolls = await page
            .locator('.auth-gate')
            .evaluate((gate) => gate.scrollHeight > gate.clientHeight);
          assert.equal(
            scrolls,
            true,
            'at 1024 x 650 the reset card is taller than the window and scrolls',
          );
          await page.locator('.auth-gate').evaluate((gate) => gate.scrollTo(0, gate.scrollHeight));
          const end = await page.locator('.auth-gate-card').boundingBox();
          assert.ok(
            end && end.y + end.height <= height,
            'the end of the card can be scrolled into view',
          );
          await page.screenshot({ path: join(shots, `${name}-${width}x${height}-scrolled.png`) });
          await submit(page).click();
          await expectMessage(page, '请输入 6 位邮箱验证码。');
        }
      }
    }
  }));

/** How many lines an element's text takes, from the boxes of its text. */
function textLines(element) {
  const range = document.createRange();
  range.selectNodeContents(element);
  return new Set(
    [...range.getClientRects()].filter((box) => box.width > 0).map((box) => Math.round(box.top)),
  ).size;
}

test('the method tabs and the options row read on one line, at their neighbours’ size, at every width', () =>
  withPage(async (page) => {
    for (const [width, height] of sizes) {
      await page.setViewportSize({ width, height });
      // The small body text of the card: fluid 11.04–14.9 px (0.78 vw).
      const small = Math.min(14.9, Math.max(11.04, width * 0.0078));

      await page.unroute('**/api/health');
      await page.route('**/api/health', (route) =>
        route.fulfill({
          status: 200,
          contentType: 'application/json',
          body: JSON.stringify({ capabilities: { email: true, sms: false } }),
        }),
      );
      await openSignIn(page);
      const phoneTab = page.locator('.auth-method-tabs button', {
        hasText: '手机验证码（暂未开放）',
      });
      assert.equal(
        await phoneTab.evaluate(textLines),
        1,
        `${width}: the unavailable phone tab breaks`,
      );

      await page.unroute('**/api/health');
      await openSignIn(page);
      const hint = page.locator('.auth-phone-hint');
      assert.equal(await hint.textContent(), '首次验证将自动创建账号');
      const hintSize = await hint.evaluate((element) =>
        parseFloat(getComputedStyle(element).fontSize),
      );
      assert.ok(
        Math.abs(hintSize - small) < 0.01,
        `${width}: the phone hint is ${hintSize} px, not ${small}`,
      );
      await page.locator('.auth-method-tabs button', { hasText: '邮箱密码' }).click();
      const neighbours = await page
        .locator('.auth-options-row')
        .evaluate((row) =>
          [...row.querySelectorAll('label, button')].map((element) =>
            parseFloat(getComputedStyle(element).fontSize),
          ),
        );
      assert.deepEqual(new Set(neighbours), new Set([hintSize]));
      await page.screenshot({ path: join(shots, `method-tabs-${width}x${height}.png`) });
    }
  }));
