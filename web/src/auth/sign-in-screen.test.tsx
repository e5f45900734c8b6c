// @vitest-environment jsdom
import { act, cleanup, createEvent, fireEvent, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHostBinding } from '../testing/fake-host-binding';
import type { FakeHostBinding } from '../testing/fake-host-binding';
import { authTexts } from './auth-texts';
import { SignInScreen } from './sign-in-screen';

const BASE = 'http://127.0.0.1:8650';
const account = { id: 7, name: '学员', email: 'trainee@example.com' };

interface FakeReply {
  status: number;
  body: unknown;
}
type Route = (body: Record<string, unknown>) => FakeReply | Promise<FakeReply>;

let routes: Record<string, Route>;
let sent: { path: string; body: Record<string, unknown> }[];
let host: FakeHostBinding | undefined;
let logSpies: ReturnType<typeof vi.spyOn>[];

const ok = (body: unknown = {}): FakeReply => ({ status: 200, body });
const signedIn = (): FakeReply => ok({ token: 'token-1', user: account });

/** The service as the API client sees it: status and a body read as text or JSON. */
function fakeFetch(url: string, init: RequestInit = {}) {
  const path = url.startsWith(BASE) ? url.slice(BASE.length) : url;
  const body =
    typeof init.body === 'string' ? (JSON.parse(init.body) as Record<string, unknown>) : {};
  sent.push({ path, body });
  const route = routes[path];
  if (!route) return Promise.reject(new TypeError('Failed to fetch'));
  return Promise.resolve(route(body)).then(({ status, body: reply }) => {
    const text = JSON.stringify(reply);
    return { status, text: async () => text, json: async () => JSON.parse(text) as unknown };
  });
}

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'setInterval', 'clearInterval'] });
  localStorage.clear();
  sent = [];
  routes = { '/api/health': () => ok({ capabilities: { email: true, sms: false } }) };
  vi.stubGlobal('fetch', vi.fn(fakeFetch));
  logSpies = (['log', 'info', 'warn', 'error', 'debug'] as const).map((level) =>
    vi.spyOn(console, level),
  );
});

afterEach(() => {
  host?.uninstall();
  host = undefined;
});

/** Lets pending promises (service replies, store answers) run and React apply what they set. */
async function settle() {
  await act(async () => {
    for (let round = 0; round < 20; round++) await Promise.resolve();
  });
}

async function open(onAuthenticated = vi.fn()) {
  render(<SignInScreen onAuthenticated={onAuthenticated} />);
  await settle();
  return onAuthenticated;
}

const button = (name: string | RegExp) => screen.getByRole('button', { name });
const submitButton = () =>
  document.querySelector<HTMLButtonElement>('.auth-gate-submit') as HTMLButtonElement;
const message = () => document.querySelector('.auth-gate-message')?.textContent ?? null;
const captions = () =>
  Array.from(document.querySelectorAll('.auth-gate-card label:not(.auth-consent) > span')).map(
    (span) => span.textContent,
  );
const input = (placeholder: string) => screen.getByPlaceholderText(placeholder) as HTMLInputElement;
const emailField = () => input(authTexts.emailPlaceholder);
const passwordField = () => input('至少 6 位');

function type(field: HTMLInputElement, text: string) {
  fireEvent.change(field, { target: { value: text } });
}

async function submit() {
  fireEvent.click(submitButton());
  await settle();
}

function authCalls() {
  return sent.filter((call) => call.path.startsWith('/api/auth/'));
}

function everyStoredValue(): string[] {
  return Object.keys(localStorage).map((key) => localStorage.getItem(key) ?? '');
}

function expectNothingLogged() {
  for (const spy of logSpies) expect(spy).not.toHaveBeenCalled();
}

describe('the health check', () => {
  it.each<
    [string, Route | null, { label: string; disabled: boolean; title: string; method: string }]
  >([
    [
      'SMS offered',
      () => ok({ capabilities: { email: true, sms: true } }),
      { label: '手机验证码', disabled: false, title: '手机号验证码登录', method: '手机验证码' },
    ],
    [
      'SMS not offered',
      () => ok({ capabilities: { email: true, sms: false } }),
      {
        label: '手机验证码（暂未开放）',
        disabled: true,
        title: '短信服务开通后即可使用',
        method: '邮箱密码',
      },
    ],
    [
      'no capabilities in the reply',
      () => ok({ status: 'ok' }),
      {
        label: '手机验证码（暂未开放）',
        disabled: true,
        title: '短信服务开通后即可使用',
        method: '邮箱密码',
      },
    ],
    [
      'a failing status',
      () => ({ status: 503, body: {} }),
      {
        label: '手机验证码（暂未开放）',
        disabled: true,
        title: '短信服务开通后即可使用',
        method: '邮箱密码',
      },
    ],
    [
      'an unreachable service',
      null,
      {
        label: '手机验证码（暂未开放）',
        disabled: true,
        title: '短信服务开通后即可使用',
        method: '邮箱密码',
      },
    ],
  ])('%s', async (_case, route, expected) => {
    if (route) routes['/api/health'] = route;
    else delete routes['/api/health'];
    await open();
    const tab = document.querySelector<HTMLButtonElement>(
      '.auth-method-tabs button',
    ) as HTMLButtonElement;
    expect(tab.textContent).toBe(expected.label);
    expect(tab.disabled).toBe(expected.disabled);
    expect(tab.title).toBe(expected.title);
    expect(document.querySelector('.auth-method-tabs .active')?.textContent).toBe(expected.method);
    expect(sent.filter((call) => call.path === '/api/health')).toHaveLength(1);
  });

  it('while it has not answered the phone tab waits without the suffix, and a late answer only switches the method', async () => {
    let answer: (reply: FakeReply) => void = () => undefined;
    routes['/api/health'] = () => new Promise((resolve) => (answer = resolve));
    await open();
    expect(button('手机验证码').hasAttribute('disabled')).toBe(true);
    type(emailField(), 'typed@example.com');
    answer(ok({ capabilities: { sms: true } }));
    await settle();
    expect(document.querySelector('.auth-method-tabs .active')?.textContent).toBe('手机验证码');
    fireEvent.click(button('邮箱密码'));
    expect(emailField().value).toBe('typed@example.com');
  });
});

describe('fields and labels', () => {
  it('e-mail sign-in, then sign-up with the consent links', async () => {
    await open();
    expect(captions()).toEqual([' 邮箱', '密码']);
    expect(document.querySelector('.auth-gate-tabs .active')?.textContent).toBe('登录');
    expect(submitButton().textContent).toBe('登录客户端');
    expect(button('忘记密码？')).toBeTruthy();
    expect(document.querySelector('.auth-remember')?.textContent).toBe(' 记住密码');

    fireEvent.click(button('注册'));
    expect(captions()).toEqual([' 昵称', ' 邮箱', '密码']);
    expect(submitButton().textContent).toBe('注册并登录');
    const links = Array.from(document.querySelectorAll<HTMLAnchorElement>('.auth-consent a'));
    expect(links.map((link) => [link.textContent, link.href, link.target, link.rel])).toEqual([
      ['用户协议', `${BASE}/terms`, '_blank', 'noreferrer'],
      ['隐私政策', `${BASE}/privacy`, '_blank', 'noreferrer'],
    ]);
    expect(document.querySelector('.auth-consent')?.textContent).toBe(
      '我已阅读并同意 用户协议 和 隐私政策',
    );
    expect(document.querySelector('.auth-gate-card > small')?.textContent).toBe(
      '提示：登录后即可使用 K线双盲训练和复盘记录。',
    );
  });

  it('phone sign-in and sign-up', async () => {
    routes['/api/health'] = () => ok({ capabilities: { sms: true } });
    await open();
    expect(captions()).toEqual([' 手机号', '短信验证码']);
    expect(submitButton().textContent).toBe('验证码登录');
    expect(document.querySelector('.auth-phone-hint')?.textContent).toBe('首次验证将自动创建账号');
    expect(document.querySelector('.auth-options-row button')).toBeNull();
    fireEvent.click(button('注册'));
    expect(captions()).toEqual([' 昵称', ' 手机号', '短信验证码']);
    expect(submitButton().textContent).toBe('验证并注册');

    const phone = input('请输入11位手机号');
    expect([phone.inputMode, phone.maxLength]).toEqual(['tel', 11]);
    type(phone, '138-0013-8000-99');
    expect(phone.value).toBe('13800138000');
    const code = input('输入6位验证码');
    type(code, '12a34567');
    expect(code.value).toBe('123456');
  });

  // A browser cuts a paste to the field's maximum length first: the field must take it whole.
  it.each([
    ['phone', '请输入11位手机号', '', '138 0013 8000', '13800138000'],
    [
      'phone, over a selected old number',
      '请输入11位手机号',
      '139',
      '138-0013-8000',
      '13800138000',
    ],
    ['SMS code', '输入6位验证码', '', ' 123 456 ', '123456'],
    [
      'phone, in full-width digits',
      '请输入11位手机号',
      '',
      '１３８ ００１３ ８０００',
      '13800138000',
    ],
    ['SMS code, in full-width digits', '输入6位验证码', '', '１２３４５６', '123456'],
  ])(
    '%s: a paste is taken whole, blanks and dashes dropped',
    async (_name, placeholder, old, pasted, kept) => {
      routes['/api/health'] = () => ok({ capabilities: { sms: true } });
      await open();
      const field = input(placeholder);
      type(field, old);
      field.setSelectionRange(0, field.value.length);
      const event = createEvent.paste(field, { clipboardData: { getData: () => pasted } });
      fireEvent(field, event);
      expect([field.value, event.defaultPrevented]).toEqual([kept, true]);
    },
  );

  // A Chinese input method in full-width mode types "１３８…": those are digits all the same.
  it.each([
    ['phone', '请输入11位手机号', '１３８００１３８０００', '13800138000'],
    ['SMS code', '输入6位验证码', '１２３４５６', '123456'],
  ])('%s: digits typed full-width are kept as digits', async (_name, placeholder, typed, kept) => {
    routes['/api/health'] = () => ok({ capabilities: { sms: true } });
    await open();
    type(input(placeholder), typed);
    expect(input(placeholder).value).toBe(kept);
  });

  it('takes a pasted e-mail code whole', async () => {
    routes['/api/auth/password-reset/send'] = () => ok({ ok: true });
    await open();
    fireEvent.click(button('忘记密码？'));
    type(emailField(), 'trainee@example.com');
    await submit();
    const code = input('输入 6 位验证码');
    fireEvent.paste(code, { clipboardData: { getData: () => '  123456\n' } });
    expect(code.value).toBe('123456');
  });

  it('the reset steps', async () => {
    routes['/api/auth/password-reset/send'] = () => ok({ ok: true });
    await open();
    type(passwordField(), 'old-secret');
    fireEvent.click(button('忘记密码？'));
    expect(document.querySelector('.auth-gate-tabs .active')?.textContent).toBe('登录');
    expect(document.querySelector('.auth-method-tabs')).toBeNull();
    expect(document.querySelector('.auth-reset-title')?.textContent).toBe(
      '邮箱验证码找回密码先输入注册邮箱，系统会发送 6 位验证码到该邮箱。',
    );
    expect(captions()).toEqual([' 邮箱']);
    expect(submitButton().textContent).toBe('发送邮箱验证码');
    expect(button('返回登录')).toBeTruthy();

    type(emailField(), 'trainee@example.com');
    await submit();
    expect(message()).toBe(authTexts.resetCodeSent);
    expect(captions()).toEqual([' 邮箱', '邮箱验证码', '新密码', '确认新密码']);
    expect(passwordField().value).toBe('');
    expect(document.querySelector('.auth-reset-title span')?.textContent).toBe(
      '验证码已发送，请输入验证码和新密码。',
    );
    expect(submitButton().textContent).toBe('验证并重置密码');

    type(input('输入 6 位验证码'), '123456');
    fireEvent.click(button('重新发送验证码'));
    expect(message()).toBeNull();
    expect(captions()).toEqual([' 邮箱']);
  });
});

describe('submitting', () => {
  beforeEach(() => {
    routes['/api/auth/login'] = (body) =>
      body.password === 'Right-Passw0rd'
        ? signedIn()
        : { status: 401, body: { error: '邮箱或密码错误。', code: 'INVALID_CREDENTIALS' } };
  });

  it('signs in, stores the session, remembers the address and puts the password into the credential store only', async () => {
    host = installFakeHostBinding();
    const onAuthenticated = await open();
    type(emailField(), '  Trainee@Example.com ');
    type(passwordField(), 'Right-Passw0rd');
    fireEvent.click(screen.getByRole('checkbox'));
    await submit();

    expect(authCalls()).toEqual([
      {
        path: '/api/auth/login',
        body: { email: 'trainee@example.com', password: 'Right-Passw0rd' },
      },
    ]);
    expect(onAuthenticated).toHaveBeenCalledTimes(1);
    expect(onAuthenticated).toHaveBeenCalledWith(account);
    expect(localStorage.getItem('kobrel-token')).toBe('token-1');
    expect(localStorage.getItem('kobrel-last-email')).toBe('trainee@example.com');
    expect(localStorage.getItem('kobrel-remember-password')).toBe('1');
    expect(host.entry).toBe('Right-Passw0rd');
    expect(everyStoredValue().join('\n')).not.toContain('Right-Passw0rd');
    expectNothingLogged();
  });

  it('hands over at once while the credential store has not answered', async () => {
    host = installFakeHostBinding();
    const hanging = vi.fn(() => new Promise(() => undefined));
    window.__KOBREL_HOST__ = { invoke: hanging };
    const onAuthenticated = await open();
    type(emailField(), 'trainee@example.com');
    type(passwordField(), 'Right-Passw0rd');
    fireEvent.click(screen.getByRole('checkbox'));
    await submit();
    expect(onAuthenticated).toHaveBeenCalledWith(account);
    expect(hanging).toHaveBeenCalledWith('remembered_password_store', {
      password: 'Right-Passw0rd',
    });
  });

  it('with the box clear deletes the remembered password', async () => {
    localStorage.setItem('kobrel-remember-password', '1');
    host = installFakeHostBinding({ entry: 'Right-Passw0rd' });
    await open();
    expect(passwordField().value).toBe('Right-Passw0rd');
    type(emailField(), 'trainee@example.com');
    fireEvent.click(screen.getByRole('checkbox'));
    await submit();
    expect(localStorage.getItem('kobrel-remember-password')).toBe('0');
    expect(host.entry).toBeNull();
  });

  it.each([
    ['cleared', true, false, '0', null],
    ['ticked', false, true, '1', 'Right-Passw0rd'],
  ])(
    'follows the remember box %s while the sign-in was on its way',
    async (_change, before, after, flag, entry) => {
      let answer: (reply: FakeReply) => void = () => undefined;
      routes['/api/auth/login'] = () => new Promise((resolve) => (answer = resolve));
      localStorage.setItem('kobrel-remember-password', before ? '1' : '0');
      host = installFakeHostBinding({ entry: before ? 'Right-Passw0rd' : null });
      const onAuthenticated = await open();
      type(emailField(), 'trainee@example.com');
      type(passwordField(), 'Right-Passw0rd');
      await submit();
      fireEvent.click(screen.getByRole('checkbox'));
      expect((screen.getByRole('checkbox') as HTMLInputElement).checked).toBe(after);
      answer(signedIn());
      await settle();
      expect(onAuthenticated).toHaveBeenCalledWith(account);
      expect(localStorage.getItem('kobrel-remember-password')).toBe(flag);
      expect(host.entry).toBe(entry);
    },
  );

  it('shows the service text of a 401 verbatim and keeps nobody signed in', async () => {
    localStorage.setItem('kobrel-token', 'earlier-token');
    host = installFakeHostBinding();
    const onAuthenticated = await open();
    type(emailField(), 'trainee@example.com');
    type(passwordField(), 'Wrong-Passw0rd');
    fireEvent.click(screen.getByRole('checkbox'));
    await submit();
    expect(message()).toBe('邮箱或密码错误。');
    expect(onAuthenticated).not.toHaveBeenCalled();
    expect(localStorage.getItem('kobrel-token')).toBeNull();
    expect(localStorage.getItem('kobrel-last-email')).toBeNull();
    expect(host.calls.filter((call) => call.command !== 'remembered_password_read')).toEqual([]);
    expect(submitButton().disabled).toBe(false);
    expect(passwordField().value).toBe('Wrong-Passw0rd');
  });

  it('shows the network text when the service cannot be reached', async () => {
    delete routes['/api/auth/login'];
    await open();
    type(emailField(), 'trainee@example.com');
    type(passwordField(), 'Right-Passw0rd');
    await submit();
    expect(message()).toBe('网络连接失败，请检查服务器是否在线（Failed to fetch）');
    expect(localStorage.getItem('kobrel-token')).toBeNull();
  });

  it('is busy until the service answers', async () => {
    let answer: (reply: FakeReply) => void = () => undefined;
    routes['/api/auth/login'] = () => new Promise((resolve) => (answer = resolve));
    await open();
    type(emailField(), 'trainee@example.com');
    type(passwordField(), 'Right-Passw0rd');
    await submit();
    expect(submitButton().disabled).toBe(true);
    expect(submitButton().textContent).toBe('正在处理…');
    answer({ status: 500, body: { error: '服务内部错误', code: 'INTERNAL' } });
    await settle();
    expect(submitButton().disabled).toBe(false);
    expect(message()).toBe('服务内部错误');
  });

  it('writes the normalised address back and checks before calling anything', async () => {
    await open();
    type(emailField(), ' 12345 ');
    type(passwordField(), '12345');
    await submit();
    expect(emailField().value).toBe('12345@qq.com');
    expect(message()).toBe(authTexts.passwordTooShort);
    expect(authCalls()).toEqual([]);
    fireEvent.click(button('注册'));
    expect(message()).toBeNull();
  });

  it('does nothing on Enter: only the button submits', async () => {
    await open();
    type(emailField(), 'trainee@example.com');
    type(passwordField(), 'Right-Passw0rd');
    fireEvent.keyDown(passwordField(), { key: 'Enter', code: 'Enter' });
    await settle();
    expect(authCalls()).toEqual([]);
    expect(document.querySelector('form')).toBeNull();
  });

  it('resets the password through the e-mail code, then signs in with the new one', async () => {
    routes['/api/auth/password-reset/send'] = () => ok({ ok: true });
    routes['/api/auth/password-reset/verify'] = (body) =>
      body.code === '246810'
        ? ok({ ok: true })
        : {
            status: 400,
            body: { error: '验证码错误或已过期，请重新获取。', code: 'INVALID_CODE' },
          };
    routes['/api/auth/login'] = (body) =>
      body.password === 'New-Passw0rd'
        ? signedIn()
        : { status: 401, body: { error: '邮箱或密码错误。' } };
    host = installFakeHostBinding();
    const onAuthenticated = await open();
    fireEvent.click(button('忘记密码？'));
    type(emailField(), 'Trainee@example.com');
    fireEvent.click(screen.getByRole('checkbox'));
    await submit();
    type(input('输入 6 位验证码'), '111111');
    type(passwordField(), 'New-Passw0rd');
    type(input('再次输入新密码'), 'New-Passw0rd');
    await submit();
    expect(message()).toBe('验证码错误或已过期，请重新获取。');
    expect(submitButton().textContent).toBe('验证并重置密码');

    type(input('输入 6 位验证码'), '246810');
    await submit();
    expect(authCalls().at(-1)).toEqual({
      path: '/api/auth/password-reset/verify',
      body: { email: 'trainee@example.com', code: '246810', password: 'New-Passw0rd' },
    });
    expect(message()).toBe(authTexts.passwordReset);
    expect(submitButton().textContent).toBe('登录客户端');
    expect(emailField().value).toBe('trainee@example.com');
    expect(passwordField().value).toBe('New-Passw0rd');
    expect(host.entry).toBe('New-Passw0rd');
    expect(localStorage.getItem('kobrel-token')).toBeNull();

    await submit();
    expect(onAuthenticated).toHaveBeenCalledWith(account);
  });

  it('signs up by phone with the nickname and remembers only the phone', async () => {
    routes['/api/health'] = () => ok({ capabilities: { sms: true } });
    routes['/api/auth/sms/login'] = () => signedIn();
    localStorage.setItem('kobrel-last-email', 'kept@example.com');
    host = installFakeHostBinding();
    const onAuthenticated = await open();
    fireEvent.click(button('注册'));
    type(input('请输入11位手机号'), '13800138000');
    type(input('输入6位验证码'), '123456');
    await submit();
    expect(message()).toBe(authTexts.consentMissing);
    fireEvent.click(screen.getByRole('checkbox'));
    type(document.querySelector('.auth-gate-card label input') as HTMLInputElement, '学员');
    await submit();
    expect(authCalls()).toEqual([
      { path: '/api/auth/sms/login', body: { phone: '13800138000', code: '123456', name: '学员' } },
    ]);
    expect(onAuthenticated).toHaveBeenCalledWith(account);
    expect(localStorage.getItem('kobrel-last-phone')).toBe('13800138000');
    expect(localStorage.getItem('kobrel-last-email')).toBe('kept@example.com');
    expect(localStorage.getItem('kobrel-remember-password')).toBeNull();
    expect(host.calls).toEqual([]);
  });
});

describe('a password that cannot be remembered', () => {
  it.each([
    ['the keyring cannot be reached', { failure: 'all' as const }],
    ['the keyring did not keep it', { entry: null }],
  ])('is told when the screen opens and %s', async (_name, store) => {
    localStorage.setItem('kobrel-remember-password', '1');
    host = installFakeHostBinding(store);
    await open();
    expect(message()).toBe('无法记住密码：系统钥匙环已锁定或不可用。');
    expect(passwordField().value).toBe('');
  });

  it('is told as soon as the box is ticked without a keyring, and untold when it is cleared', async () => {
    host = installFakeHostBinding({ failure: 'all' });
    await open();
    expect(message()).toBeNull();
    fireEvent.click(screen.getByRole('checkbox'));
    await settle();
    expect(message()).toBe(authTexts.passwordNotRemembered);
    fireEvent.click(screen.getByRole('checkbox'));
    await settle();
    expect(message()).toBeNull();
  });

  it('is not told when the box is cleared again before the keyring answers', async () => {
    host = installFakeHostBinding({ failure: 'all' });
    await open();
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByRole('checkbox'));
    await settle();
    expect(message()).toBeNull();
  });

  it('is not told while the keyring keeps the password, nor in a plain browser', async () => {
    localStorage.setItem('kobrel-remember-password', '1');
    host = installFakeHostBinding({ entry: 'Right-Passw0rd' });
    await open();
    fireEvent.click(screen.getByRole('checkbox'));
    fireEvent.click(screen.getByRole('checkbox'));
    await settle();
    expect([message(), passwordField().value]).toEqual([null, 'Right-Passw0rd']);
    cleanup();
    host.uninstall();
    host = undefined;
    await open();
    fireEvent.click(screen.getByRole('checkbox'));
    await settle();
    expect(message()).toBeNull();
  });
});

describe('the SMS button', () => {
  beforeEach(() => {
    routes['/api/health'] = () => ok({ capabilities: { sms: true } });
    routes['/api/auth/sms/send'] = () => ok({ ok: true });
  });

  it('refuses a wrong number without calling the service', async () => {
    await open();
    type(input('请输入11位手机号'), '2380013800');
    fireEvent.click(button('获取验证码'));
    await settle();
    expect(message()).toBe(authTexts.phoneInvalid);
    expect(authCalls()).toEqual([]);
  });

  it('counts down from 60 once a second, across a mode change, and stops at 0', async () => {
    await open();
    type(input('请输入11位手机号'), '13800138000');
    fireEvent.click(button('获取验证码'));
    await settle();
    expect(authCalls()).toEqual([{ path: '/api/auth/sms/send', body: { phone: '13800138000' } }]);
    expect(message()).toBe(authTexts.smsSent);
    const smsButton = () =>
      document.querySelector<HTMLButtonElement>('.auth-code-row button') as HTMLButtonElement;
    expect([smsButton().textContent, smsButton().disabled]).toEqual(['60秒', true]);

    act(() => vi.advanceTimersByTime(999));
    expect(smsButton().textContent).toBe('60秒');
    act(() => vi.advanceTimersByTime(1));
    expect(smsButton().textContent).toBe('59秒');
    fireEvent.click(button('注册'));
    expect(smsButton().textContent).toBe('59秒');
    for (let second = 0; second < 58; second++) act(() => vi.advanceTimersByTime(1000));
    expect(smsButton().textContent).toBe('1秒');
    act(() => vi.advanceTimersByTime(1000));
    expect([smsButton().textContent, smsButton().disabled]).toEqual(['获取验证码', false]);
    expect(vi.getTimerCount()).toBe(0);
  });

  it('stops counting when the screen closes', async () => {
    const view = render(<SignInScreen onAuthenticated={vi.fn()} />);
    await settle();
    type(input('请输入11位手机号'), '13800138000');
    fireEvent.click(button('获取验证码'));
    await settle();
    expect(vi.getTimerCount()).toBe(1);
    view.unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it('shows the service text of a refused send and does not count down', async () => {
    routes['/api/auth/sms/send'] = () => ({
      status: 429,
      body: { error: '验证码发送过于频繁，请 42 秒后再试。' },
    });
    await open();
    type(input('请输入11位手机号'), '13800138000');
    fireEvent.click(button('获取验证码'));
    await settle();
    expect(message()).toBe('验证码发送过于频繁，请 42 秒后再试。');
    expect(button('获取验证码').hasAttribute('disabled')).toBe(false);
  });
});

describe('the remembered password when the screen opens', () => {
  it('fills the field once the store answers, unless the trainee typed first', async () => {
    localStorage.setItem('kobrel-remember-password', '1');
    localStorage.setItem('kobrel-last-email', 'trainee@example.com');
    host = installFakeHostBinding({ entry: 'Stored-Passw0rd' });
    host.holdReads();
    render(<SignInScreen onAuthenticated={vi.fn()} />);
    await settle();
    expect(emailField().value).toBe('trainee@example.com');
    expect((screen.getByRole('checkbox') as HTMLInputElement).checked).toBe(true);
    type(passwordField(), 'typed');
    host.releaseReads();
    await settle();
    expect(passwordField().value).toBe('typed');
  });

  it('moves a legacy password into the store and removes the key at once', async () => {
    localStorage.setItem('kobrel-remember-password', '1');
    localStorage.setItem('kobrel-saved-password', 'Legacy-Passw0rd');
    host = installFakeHostBinding();
    await open();
    expect(passwordField().value).toBe('Legacy-Passw0rd');
    expect(localStorage.getItem('kobrel-saved-password')).toBeNull();
    expect(host.entry).toBe('Legacy-Passw0rd');
    expect(everyStoredValue().join('\n')).not.toContain('Legacy-Passw0rd');
    expectNothingLogged();
  });

  it('does not fill a password the trainee chose not to remember', async () => {
    localStorage.setItem('kobrel-remember-password', '0');
    localStorage.setItem('kobrel-saved-password', 'Legacy-Passw0rd');
    host = installFakeHostBinding({ entry: 'Stored-Passw0rd' });
    await open();
    expect(passwordField().value).toBe('');
    expect(localStorage.getItem('kobrel-saved-password')).toBeNull();
    expect(host.calls).toEqual([]);
  });
});

describe('an answer for a form the trainee has left', () => {
  /** Holds the route's reply until the test lets it go. */
  function held(path: string, reply: FakeReply): () => Promise<void> {
    let answer: () => void = () => undefined;
    routes[path] = () => new Promise<FakeReply>((resolve) => (answer = () => resolve(reply)));
    return async () => {
      answer();
      await settle();
    };
  }

  const toResetStep = async () => {
    routes['/api/auth/password-reset/send'] = () => ok({ ok: true });
    fireEvent.click(button('忘记密码？'));
    type(emailField(), 'trainee@example.com');
    await submit();
    type(input('输入 6 位验证码'), '246810');
    type(passwordField(), 'New-Passw0rd');
    type(input('再次输入新密码'), 'New-Passw0rd');
  };

  it.each<[string, () => Promise<() => Promise<void>>, () => void, string]>([
    [
      'the reset code sent after going back to sign-in',
      async () => {
        fireEvent.click(button('忘记密码？'));
        type(emailField(), 'trainee@example.com');
        return held('/api/auth/password-reset/send', ok({ ok: true }));
      },
      () => fireEvent.click(button('返回登录')),
      '登录客户端',
    ],
    [
      'the reset code sent after going to sign-up',
      async () => {
        fireEvent.click(button('忘记密码？'));
        type(emailField(), 'trainee@example.com');
        return held('/api/auth/password-reset/send', ok({ ok: true }));
      },
      () => fireEvent.click(button('注册')),
      '注册并登录',
    ],
    [
      'the password reset after going to sign-up',
      async () => {
        await toResetStep();
        return held('/api/auth/password-reset/verify', ok({ ok: true }));
      },
      () => fireEvent.click(button('注册')),
      '注册并登录',
    ],
    [
      'the password reset after asking for a new code',
      async () => {
        await toResetStep();
        return held('/api/auth/password-reset/verify', ok({ ok: true }));
      },
      () => fireEvent.click(button('重新发送验证码')),
      '发送邮箱验证码',
    ],
    [
      'a refused sign-in after going to sign-up',
      async () => {
        type(emailField(), 'trainee@example.com');
        type(passwordField(), 'Wrong-Passw0rd');
        return held('/api/auth/login', { status: 401, body: { error: '邮箱或密码错误。' } });
      },
      () => fireEvent.click(button('注册')),
      '注册并登录',
    ],
    [
      'a refused sign-in after going to the reset',
      async () => {
        type(emailField(), 'trainee@example.com');
        type(passwordField(), 'Wrong-Passw0rd');
        return held('/api/auth/login', { status: 401, body: { error: '邮箱或密码错误。' } });
      },
      () => fireEvent.click(button('忘记密码？')),
      '发送邮箱验证码',
    ],
  ])('%s changes neither the form in front nor its message', async (_case, start, leave, label) => {
    await open();
    const release = await start();
    await submit();
    leave();
    await release();
    expect(message()).toBeNull();
    expect(submitButton().textContent).toBe(label);
    expect(submitButton().disabled).toBe(false);
  });

  it.each([
    ['sent', ok({ ok: true }), '60秒'],
    [
      'refused',
      { status: 429, body: { error: '验证码发送过于频繁，请 42 秒后再试。' } },
      '获取验证码',
    ],
  ])(
    'an SMS code %s after going to the e-mail method shows no message there, and the countdown follows the send',
    async (_case, reply, smsLabel) => {
      routes['/api/health'] = () => ok({ capabilities: { sms: true } });
      const release = held('/api/auth/sms/send', reply);
      await open();
      type(input('请输入11位手机号'), '13800138000');
      fireEvent.click(button('获取验证码'));
      await settle();
      fireEvent.click(button('邮箱密码'));
      await release();
      expect(message()).toBeNull();
      expect(submitButton().disabled).toBe(false);
      fireEvent.click(button('手机验证码'));
      expect(document.querySelector<HTMLButtonElement>('.auth-code-row button')?.textContent).toBe(
        smsLabel,
      );
    },
  );

  it('a sign-in that succeeds after the trainee left the form still hands the account over, as its session is stored', async () => {
    const release = held('/api/auth/login', signedIn());
    const onAuthenticated = await open();
    type(emailField(), 'trainee@example.com');
    type(passwordField(), 'Right-Passw0rd');
    await submit();
    fireEvent.click(button('注册'));
    await release();
    expect(onAuthenticated).toHaveBeenCalledWith(account);
    expect(localStorage.getItem('kobrel-token')).toBe('token-1');
  });
});
