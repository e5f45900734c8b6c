import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { MemoryStorage } from '../testing/memory-storage';
import { ApiError, incompleteReplyMessage } from './api-error';
import { apiBase } from './api-base';
import { apiRequest } from './api-request';
import { fetchBars, fetchInstruments } from './market-api';
import { badBarsMessage, badInstrumentsMessage } from './market-reply-checks';
import {
  fetchLatestRelease,
  fetchMe,
  fetchServiceCapabilities,
  loginWithPassword,
  loginWithSmsCode,
  resetPassword,
  sendHeartbeat,
  sendPasswordResetCode,
  sendSmsCode,
  signUpWithPassword,
  submitFeedback,
} from './service-api';
import type { FeedbackReport } from './service-types';
import { clearSession, getToken, loadCachedUser, saveSession } from './session-store';
import { hasRealMinuteBars } from '../engine/intraday-session';

const BASE = 'http://127.0.0.1:8650';

let storage: MemoryStorage;
let fetchMock: ReturnType<typeof vi.fn>;

function reply(status: number, body: unknown): Response {
  const text = typeof body === 'string' ? body : JSON.stringify(body);
  return new Response(text, { status });
}

function lastCall(): { url: string; init: RequestInit | undefined } {
  const call = fetchMock.mock.calls.at(-1);
  if (!call) throw new Error('no request was sent');
  return { url: String(call[0]), init: call[1] as RequestInit | undefined };
}

function sentHeaders(): Record<string, string> {
  return (lastCall().init?.headers ?? {}) as Record<string, string>;
}

function sentBody(): unknown {
  const body = lastCall().init?.body;
  return typeof body === 'string' ? JSON.parse(body) : undefined;
}

async function failureOf(promise: Promise<unknown>): Promise<ApiError> {
  try {
    await promise;
  } catch (error) {
    if (error instanceof ApiError) return error;
    throw error;
  }
  throw new Error('the call did not fail');
}

beforeEach(() => {
  storage = new MemoryStorage();
  fetchMock = vi.fn(async () => reply(200, {}));
  vi.stubGlobal('localStorage', storage);
  vi.stubGlobal('fetch', fetchMock);
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('apiBase', () => {
  it.each([
    ['https://train.example.com/', 'https://train.example.com'],
    ['https://train.example.com', 'https://train.example.com'],
  ])('%j is used as %s', (configured, expected) => {
    expect(apiBase(configured)).toBe(expected);
  });

  it('is the address the build resolved', () => {
    expect(apiBase()).toBe(BASE);
  });
});

describe('apiRequest failures', () => {
  it.each([
    [
      'service error with error and code',
      reply(500, { error: '服务器开小差了', code: 'INTERNAL' }),
      '服务器开小差了',
      'INTERNAL',
      500,
    ],
    [
      'error reply with a blank error text',
      reply(400, { error: '  ', code: 'VALIDATION_ERROR' }),
      '请求失败：400',
      'VALIDATION_ERROR',
      400,
    ],
    [
      'non-JSON 502',
      reply(502, '<html><body>Bad Gateway</body></html>'),
      '请求失败：502',
      undefined,
      502,
    ],
    ['empty 401', reply(401, ''), '请求失败：401', undefined, 401],
  ])('%s', async (_name, response, message, code, status) => {
    fetchMock.mockResolvedValueOnce(response);
    const error = await failureOf(apiRequest('/api/me'));
    expect({ message: error.message, code: error.code, status: error.status }).toEqual({
      message,
      code,
      status,
    });
  });

  it.each([
    [
      'its own message',
      new TypeError('Failed to fetch'),
      '网络连接失败，请检查服务器是否在线（Failed to fetch）',
    ],
    ['"Load failed"', new TypeError('Load failed'), '网络连接失败，请检查服务器是否在线'],
    ['an empty message', new TypeError(''), '网络连接失败，请检查服务器是否在线'],
    ['no error object', undefined, '网络连接失败，请检查服务器是否在线'],
  ])('transport failure with %s', async (_name, cause, message) => {
    fetchMock.mockRejectedValueOnce(cause);
    const error = await failureOf(apiRequest('/api/me'));
    expect({ message: error.message, code: error.code, status: error.status }).toEqual({
      message,
      code: undefined,
      status: undefined,
    });
  });

  it('answers an empty object for a successful reply that is not JSON', async () => {
    fetchMock.mockResolvedValueOnce(reply(200, 'ok'));
    await expect(apiRequest('/api/telemetry/heartbeat', { method: 'POST' })).resolves.toEqual({});
  });
});

describe('apiRequest headers', () => {
  it.each([
    ['a GET', () => apiRequest('/api/me'), 'GET', undefined],
    ['the heartbeat POST without body', () => sendHeartbeat(), 'POST', undefined],
    [
      'a POST with body',
      () => loginWithPassword('a@b.cn', 'secret12'),
      'POST',
      { email: 'a@b.cn', password: 'secret12' },
    ],
  ])('%s carries Content-Type', async (_name, call, method, body) => {
    fetchMock.mockResolvedValue(reply(200, { token: 't', user: {} }));
    await call();
    expect(lastCall().init?.method).toBe(method);
    expect(sentHeaders()['Content-Type']).toBe('application/json');
    expect(sentBody()).toEqual(body);
  });

  it('sends Authorization only when a token is stored', async () => {
    await apiRequest('/api/market/instruments');
    expect(Object.keys(sentHeaders())).toEqual(['Content-Type']);

    storage.setItem('kobrel-token', 'tok-1');
    await apiRequest('/api/market/instruments');
    expect(sentHeaders().Authorization).toBe('Bearer tok-1');
    expect(lastCall().url).toBe(`${BASE}/api/market/instruments`);
  });

  it('reads the token when each call starts', async () => {
    saveSession('first', {});
    await apiRequest('/api/me');
    clearSession();
    await apiRequest('/api/me');
    expect(fetchMock.mock.calls.map((call) => (call[1] as RequestInit).headers)).toEqual([
      { 'Content-Type': 'application/json', Authorization: 'Bearer first' },
      { 'Content-Type': 'application/json' },
    ]);
  });
});

describe('endpoints', () => {
  const report: FeedbackReport = {
    category: 'bug',
    message: '图表卡顿',
    appVersion: '0.1.0',
    platform: 'Linux x86_64',
    userAgent: 'Mozilla/5.0',
  };

  it.each<[string, () => Promise<unknown>, string, string, unknown]>([
    [
      'sendSmsCode',
      () => sendSmsCode('13800000000'),
      'POST',
      '/api/auth/sms/send',
      { phone: '13800000000' },
    ],
    [
      'sendPasswordResetCode',
      () => sendPasswordResetCode('a@b.cn'),
      'POST',
      '/api/auth/password-reset/send',
      { email: 'a@b.cn' },
    ],
    [
      'resetPassword',
      () => resetPassword('a@b.cn', '123456', 'secret34'),
      'POST',
      '/api/auth/password-reset/verify',
      { email: 'a@b.cn', code: '123456', password: 'secret34' },
    ],
    [
      'submitFeedback',
      () => submitFeedback({ ...report, draft: true } as FeedbackReport),
      'POST',
      '/api/feedback',
      report,
    ],
    ['sendHeartbeat', () => sendHeartbeat(), 'POST', '/api/telemetry/heartbeat', undefined],
    ['fetchLatestRelease', () => fetchLatestRelease(), 'GET', '/api/downloads/latest', undefined],
    ['fetchMe', () => fetchMe(), 'GET', '/api/me', undefined],
    ['fetchInstruments', () => fetchInstruments(), 'GET', '/api/market/instruments', undefined],
  ])('%s sends %s %s', async (_name, call, method, path, body) => {
    storage.setItem('kobrel-token', 'tok');
    fetchMock.mockResolvedValueOnce(reply(200, { user: {}, items: [], ok: true }));
    await call();
    expect(lastCall().url).toBe(`${BASE}${path}`);
    expect(lastCall().init?.method).toBe(method);
    expect(sentBody()).toEqual(body);
    expect(sentHeaders()).toEqual({
      'Content-Type': 'application/json',
      Authorization: 'Bearer tok',
    });
  });

  it('answers the release and the reply bodies as they come', async () => {
    const release = {
      version: '0.2.0',
      minimumVersion: '0.1.0',
      forceUpdate: false,
      releaseNotes: '',
      extra: 1,
    };
    fetchMock.mockResolvedValueOnce(reply(200, release));
    await expect(fetchLatestRelease()).resolves.toEqual(release);
  });
});

describe('fetchBars', () => {
  it('sends the query keys in order, form-encoded', async () => {
    fetchMock.mockResolvedValueOnce(
      reply(200, { bars: [{ date: '1990-12-19', open: 1, high: 1, low: 1, close: 1, volume: 0 }] }),
    );
    const bars = await fetchBars('600000', 'day', '1990-12-19', '2026-12-15');
    expect(lastCall().url).toBe(
      `${BASE}/api/market/bars?code=600000&period=day&start=1990-12-19&end=2026-12-15&adjust=forward`,
    );
    expect(bars).toHaveLength(1);
  });

  it('encodes reserved characters and blanks', async () => {
    fetchMock.mockResolvedValueOnce(reply(200, { bars: [] }));
    await fetchBars('60 0&1', 'minute1', '2026-01-05', '2026-01-06');
    expect(lastCall().url).toContain('code=60+0%261&period=minute1');
  });

  it.each([
    ['bars', () => fetchBars('600000', 'day', '2020-01-01', '2020-02-01')],
    ['items', () => fetchInstruments()],
  ])('fails clearly when the reply has no %s list', async (_field, call) => {
    fetchMock.mockResolvedValueOnce(reply(200, {}));
    await expect(call()).rejects.toThrow('服务返回的数据不完整');
  });
});

describe('untidy market replies', () => {
  const bar = {
    date: '2026-03-02',
    open: 10,
    high: 11,
    low: 9.5,
    close: 10.5,
    volume: 1200,
    amount: 12600,
  };
  const minute = { ...bar, date: '2026-03-02 09:31' };

  it.each([
    ['a null entry', 'day', [bar, null], 2, '不是一根K线'],
    ['a list in place of a bar', 'day', [[1, 2, 3]], 1, '不是一根K线'],
    ['a null date', 'day', [{ ...bar, date: null }], 1, '日期无效'],
    ['no date', 'day', [{ open: 1, high: 1, low: 1, close: 1, volume: 1 }], 1, '日期无效'],
    ['a numeric date', 'day', [{ ...bar, date: 20260302 }], 1, '日期无效'],
    ['a minute date in a daily reply', 'day', [minute], 1, '日期无效'],
    ['a daily date in a minute reply', 'minute1', [minute, bar], 2, '日期无效'],
    ['a price as text', 'day', [{ ...bar, close: '10.5' }], 1, 'close 不是有效数字'],
    ['a null price', 'day', [bar, { ...bar, open: null }], 2, 'open 不是有效数字'],
    ['a missing volume', 'day', [{ ...bar, volume: undefined }], 1, 'volume 不是有效数字'],
    ['an amount as text', 'day', [{ ...bar, amount: 'many' }], 1, 'amount 不是有效数字'],
  ] as const)('refuses bars with %s', async (_label, period, bars, position, fault) => {
    fetchMock.mockResolvedValueOnce(reply(200, { bars }));
    const error = await failureOf(fetchBars('600000', period, '2026-03-01', '2026-03-31'));
    expect(error.message).toBe(`${badBarsMessage}（第 ${position} 根K线${fault}）`);
  });

  it('refuses a price that JSON cannot carry as a number', async () => {
    fetchMock.mockResolvedValueOnce(
      reply(
        200,
        '{"bars":[{"date":"2026-03-02","open":1e999,"high":1,"low":1,"close":1,"volume":1}]}',
      ),
    );
    const error = await failureOf(fetchBars('600000', 'day', '2026-03-01', '2026-03-31'));
    expect(error.message).toContain('open 不是有效数字');
  });

  it('hands on tidy bars of either period whole, with or without an amount', async () => {
    const { amount: _amount, ...withoutAmount } = { ...bar, date: '2026-03-03' };
    fetchMock.mockResolvedValueOnce(
      reply(200, {
        bars: [bar, withoutAmount, { ...withoutAmount, date: '2026-03-04', amount: null }],
      }),
    );
    // A null amount is no amount.
    const tidy = await fetchBars('600000', 'day', '2026-03-01', '2026-03-31');
    expect(tidy).toEqual([bar, withoutAmount, { ...withoutAmount, date: '2026-03-04' }]);
    expect('amount' in (tidy[2] as object)).toBe(false);
    // A minute's time of day begins with hours and minutes; seconds may follow.
    const withSeconds = { ...minute, date: '2026-03-02 09:32:00' };
    fetchMock.mockResolvedValueOnce(reply(200, { bars: [minute, withSeconds] }));
    await expect(fetchBars('600000', 'minute1', '2026-03-02', '2026-03-02')).resolves.toEqual([
      minute,
      withSeconds,
    ]);
  });

  it('puts a daily reply in date order with each day once, keeping the first bar of a day', async () => {
    const day = (date: string, close: number) => ({ ...bar, date, close });
    // Newest first, with 03-03 listed twice (the second copy differs).
    const listed = [
      day('2026-03-04', 12),
      day('2026-03-03', 11),
      day('2026-03-03', 99),
      day('2026-03-02', 10),
    ];
    fetchMock.mockResolvedValueOnce(reply(200, { bars: listed }));
    await expect(fetchBars('600000', 'day', '2026-03-01', '2026-03-31')).resolves.toEqual([
      day('2026-03-02', 10),
      day('2026-03-03', 11),
      day('2026-03-04', 12),
    ]);
  });

  it('puts a minute reply listed newest first in time order, where it reads as real minutes', async () => {
    const at = (time: string, close: number) => ({ ...minute, date: `2026-03-02 ${time}`, close });
    const listed = [at('09:33', 13), at('09:32', 12), at('09:32', 99), at('09:31', 11)];
    fetchMock.mockResolvedValueOnce(reply(200, { bars: listed }));
    const minutes = await fetchBars('600000', 'minute1', '2026-03-02', '2026-03-02');
    expect(minutes).toEqual([at('09:31', 11), at('09:32', 12), at('09:33', 13)]);
    expect(hasRealMinuteBars(minutes)).toBe(true);
  });

  const instrument = {
    code: '600000',
    name: '浦发银行',
    market: 'SH',
    industry: '银行',
    listedDate: '1999-11-10',
    status: 'listed',
  };

  it.each([
    ['a null entry', [instrument, null], 2],
    ['no code', [{ ...instrument, code: undefined }], 1],
    ['a numeric code', [{ ...instrument, code: 600000 }], 1],
    ['an empty name', [{ ...instrument, name: '  ' }], 1],
    ['a null name', [instrument, { ...instrument, name: null }], 2],
    ['a code without digits', [{ ...instrument, code: 'SH' }], 1],
  ] as const)('refuses instruments with %s', async (_label, items, position) => {
    fetchMock.mockResolvedValueOnce(reply(200, { items }));
    const error = await failureOf(fetchInstruments());
    expect(error.message).toBe(`${badInstrumentsMessage}（第 ${position} 项缺少代码或名称）`);
  });

  // Records store the six digits alone and the price limits go by them.
  it('reads every instrument code as its six digits', async () => {
    const codes = ['SZ300750', '600000.SH', ' 000001 ', '688981'];
    fetchMock.mockResolvedValueOnce(
      reply(200, { items: codes.map((code) => ({ ...instrument, code })) }),
    );
    const listed = await fetchInstruments();
    expect(listed.map((entry) => entry.code)).toEqual(['300750', '600000', '000001', '688981']);
  });
});

describe('sign-in calls', () => {
  const account = { id: 'u1', name: '小明', email: 'a@b.cn' };

  it.each([
    [
      'loginWithPassword',
      () => loginWithPassword('a@b.cn', 'secret12'),
      '/api/auth/login',
      { email: 'a@b.cn', password: 'secret12' },
    ],
    [
      'signUpWithPassword',
      () => signUpWithPassword('a@b.cn', 'secret12', '小明'),
      '/api/auth/signup',
      { email: 'a@b.cn', password: 'secret12', name: '小明' },
    ],
    [
      'loginWithSmsCode without a name',
      () => loginWithSmsCode('13800000000', '123456'),
      '/api/auth/sms/login',
      { phone: '13800000000', code: '123456' },
    ],
    [
      'loginWithSmsCode with a name',
      () => loginWithSmsCode('13800000000', '123456', '小明'),
      '/api/auth/sms/login',
      { phone: '13800000000', code: '123456', name: '小明' },
    ],
  ])(
    '%s clears the old session before sending and saves the new one',
    async (_name, call, path, body) => {
      saveSession('old-token', { name: 'old' });
      fetchMock.mockImplementationOnce(async () => {
        expect(getToken()).toBeNull();
        expect(loadCachedUser()).toBeNull();
        return reply(200, { token: 'new-token', user: account });
      });
      await expect(call()).resolves.toEqual(account);
      expect(lastCall().url).toBe(`${BASE}${path}`);
      expect(sentBody()).toEqual(body);
      expect(sentHeaders().Authorization).toBeUndefined();
      expect(getToken()).toBe('new-token');
      expect(loadCachedUser()).toEqual(account);
    },
  );

  it('leaves nobody signed in after a refused attempt', async () => {
    saveSession('old-token', { name: 'old' });
    fetchMock.mockResolvedValueOnce(
      reply(401, { error: '邮箱或密码错误', code: 'INVALID_CREDENTIALS' }),
    );
    await expect(loginWithPassword('a@b.cn', 'wrong')).rejects.toMatchObject({
      message: '邮箱或密码错误',
      code: 'INVALID_CREDENTIALS',
      status: 401,
    });
    expect(getToken()).toBeNull();
    expect(loadCachedUser()).toBeNull();
  });

  it.each([
    ['a full storage', new MemoryStorage(40)],
    ['no storage at all', undefined],
  ])('reports a token that cannot be stored in %s as a failed sign-in', async (_name, store) => {
    vi.stubGlobal('localStorage', store);
    fetchMock.mockResolvedValueOnce(reply(200, { token: 'x'.repeat(64), user: account }));
    await expect(loginWithPassword('a@b.cn', 'secret12')).rejects.toThrow(
      '本地存储空间不足，无法保存登录状态',
    );
    expect(store?.getItem('kobrel-token') ?? null).toBeNull();
  });
  it.each([
    ['Chinese characters', '令牌'],
    ['a line break', 'abc\ndef'],
    ['surrounding blanks', ' abc123 '],
    ['a number', 12345],
  ])(
    'refuses a token with %s, which cannot go back in the Authorization header as issued',
    async (_name, token) => {
      fetchMock.mockResolvedValueOnce(reply(200, { token, user: account }));
      await expect(loginWithPassword('a@b.cn', 'secret12')).rejects.toThrow(incompleteReplyMessage);
      expect(getToken()).toBeNull();
      expect(loadCachedUser()).toBeNull();
    },
  );
});

describe('fetchMe', () => {
  it('saves a renewed token with the account', async () => {
    saveSession('old-token', { name: 'old' });
    fetchMock.mockResolvedValueOnce(reply(200, { user: { name: '新' }, token: 'renewed' }));
    await expect(fetchMe()).resolves.toEqual({ name: '新' });
    expect(sentHeaders().Authorization).toBe('Bearer old-token');
    expect(getToken()).toBe('renewed');
    expect(loadCachedUser()).toEqual({ name: '新' });
  });

  it('keeps the stored token and rewrites only the account without one', async () => {
    saveSession('old-token', { name: 'old' });
    fetchMock.mockResolvedValueOnce(reply(200, { user: { name: '新', phone: '138' } }));
    await fetchMe();
    expect(getToken()).toBe('old-token');
    expect(loadCachedUser()).toEqual({ name: '新', phone: '138' });
  });

  it.each(['令牌', 'abc\ndef', 'renewed '])(
    'keeps the stored token when the renewed one %j could not be sent back',
    async (renewed) => {
      saveSession('old-token', { name: 'old' });
      fetchMock.mockResolvedValueOnce(reply(200, { user: { name: '新' }, token: renewed }));
      await expect(fetchMe()).resolves.toEqual({ name: '新' });
      expect(getToken()).toBe('old-token');
      expect(loadCachedUser()).toEqual({ name: '新' });
    },
  );

  it('still answers the account when storage refuses the cached copy', async () => {
    const full = new MemoryStorage(30);
    vi.stubGlobal('localStorage', full);
    full.setItem('kobrel-token', 'tok');
    fetchMock.mockResolvedValueOnce(reply(200, { user: { name: 'x'.repeat(40) } }));
    await expect(fetchMe()).resolves.toEqual({ name: 'x'.repeat(40) });
    expect(full.getItem('kobrel-token')).toBe('tok');
  });

  it('passes an unauthorised answer on with its status and code', async () => {
    saveSession('expired', {});
    fetchMock.mockResolvedValueOnce(reply(401, { error: '登录已过期', code: 'UNAUTHORIZED' }));
    await expect(fetchMe()).rejects.toMatchObject({ status: 401, code: 'UNAUTHORIZED' });
    expect(getToken()).toBe('expired');
  });
});

describe('loadCachedUser', () => {
  it.each([
    ['a broken JSON text', '{"name":'],
    ['a JSON value that is not an object', '"小明"'],
  ])('answers none for %s', (_name, text) => {
    storage.setItem('kobrel-user', text);
    expect(loadCachedUser()).toBeNull();
  });
});

describe('fetchServiceCapabilities', () => {
  it.each([
    [{ capabilities: { email: true, sms: true } }, { email: true, sms: true }],
    [{ capabilities: { email: false, sms: 'yes' } }, { email: false, sms: false }],
    [{}, { email: true, sms: false }],
  ])('reads %j as %j', async (body, expected) => {
    storage.setItem('kobrel-token', 'tok');
    fetchMock.mockResolvedValueOnce(reply(200, body));
    await expect(fetchServiceCapabilities()).resolves.toEqual(expected);
    expect(fetchMock.mock.calls.at(-1)).toEqual([`${BASE}/api/health`]);
  });

  it('fails with its own text, without status or code, on an error status', async () => {
    fetchMock.mockResolvedValueOnce(reply(503, { error: 'down', code: 'UNAVAILABLE' }));
    const error = await failureOf(fetchServiceCapabilities());
    expect({ message: error.message, code: error.code, status: error.status }).toEqual({
      message: '服务状态读取失败',
      code: undefined,
      status: undefined,
    });
  });
});

describe('fetchMe after the session changed', () => {
  it.each([
    ['signed out', () => clearSession()],
    ['signed in as someone else', () => saveSession('other-token', { name: '别人' })],
  ])('stores nothing when the user %s while the call was out', async (_name, change) => {
    saveSession('first-token', { name: '旧' });
    fetchMock.mockImplementationOnce(async () => {
      change();
      return reply(200, { user: { name: '旧的新资料' }, token: 'renewed' });
    });
    await fetchMe();
    expect(getToken()).not.toBe('renewed');
    expect(loadCachedUser()).not.toEqual({ name: '旧的新资料' });
  });
});
