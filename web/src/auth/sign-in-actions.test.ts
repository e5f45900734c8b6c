import { describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/api-error';
import { authTexts } from './auth-texts';
import { performSmsSend, performSubmit } from './sign-in-actions';
import type { AuthService, Remembering } from './sign-in-actions';

const account = { name: '学员', email: 'a@b.c' };

function fakes(failure?: unknown) {
  const order: string[] = [];
  const call =
    <T>(name: string, answer: T) =>
    async (...args: unknown[]) => {
      order.push(
        `${name}(${args.map((arg) => (arg === undefined ? 'undefined' : JSON.stringify(arg))).join(', ')})`,
      );
      if (failure !== undefined) throw failure;
      return answer;
    };
  const service: AuthService = {
    loginWithPassword: call('login', account),
    signUpWithPassword: call('signup', account),
    sendSmsCode: call('sendSms', {}),
    loginWithSmsCode: call('smsLogin', account),
    sendPasswordResetCode: call('sendReset', {}),
    resetPassword: call('reset', {}),
  };
  const remembering: Remembering = {
    credentials: (email, password, remember) =>
      order.push(`remember(${email}, ${password}, ${remember})`),
    phone: (phone) => order.push(`rememberPhone(${phone})`),
  };
  return { order, service, remembering };
}

describe('performSubmit', () => {
  it.each([
    [
      { kind: 'password-sign-in', email: 'a@b.c', password: 'pw1234' },
      true,
      ['login("a@b.c", "pw1234")', 'remember(a@b.c, pw1234, true)'],
      'signed-in',
    ],
    [
      { kind: 'sign-up', email: 'a@b.c', password: 'pw1234', name: '' },
      false,
      ['signup("a@b.c", "pw1234", "")', 'remember(a@b.c, pw1234, false)'],
      'signed-in',
    ],
    [
      { kind: 'sms-sign-in', phone: '13800138000', code: '123456', name: undefined },
      true,
      ['smsLogin("13800138000", "123456", undefined)', 'rememberPhone(13800138000)'],
      'signed-in',
    ],
    [{ kind: 'send-reset-code', email: 'a@b.c' }, true, ['sendReset("a@b.c")'], 'reset-code-sent'],
    [
      { kind: 'reset-password', email: 'a@b.c', code: '123456', password: 'new123' },
      true,
      ['reset("a@b.c", "123456", "new123")', 'remember(a@b.c, new123, true)'],
      'password-reset',
    ],
  ] as const)('%o calls the service, then remembers', async (plan, remember, calls, outcome) => {
    const { order, service, remembering } = fakes();
    const result = await performSubmit(plan, () => remember, service, remembering);
    expect(order).toEqual(calls);
    expect(result.kind).toBe(outcome);
    if (result.kind === 'signed-in') expect(result.account).toBe(account);
  });

  it.each([
    [
      new ApiError('邮箱或密码错误。', { status: 401, code: 'INVALID_CREDENTIALS' }),
      '邮箱或密码错误。',
    ],
    [
      new ApiError('网络连接失败，请检查服务器是否在线（Failed to fetch）'),
      '网络连接失败，请检查服务器是否在线（Failed to fetch）',
    ],
    [new Error(''), authTexts.submitFailed],
    ['a bare text', authTexts.submitFailed],
    [undefined, authTexts.submitFailed],
  ])('a failure (%o) shows %j and remembers nothing', async (failure, message) => {
    const { order, service, remembering } = fakes(failure ?? null);
    const result = await performSubmit(
      { kind: 'password-sign-in', email: 'a@b.c', password: 'pw1234' },
      () => true,
      service,
      remembering,
    );
    expect(result).toEqual({ kind: 'message', message });
    expect(order).toEqual(['login("a@b.c", "pw1234")']);
  });

  it('stays signed in when remembering throws', async () => {
    const { service } = fakes();
    const broken: Remembering = {
      credentials: () => {
        throw new Error('quota');
      },
      phone: vi.fn(),
    };
    const result = await performSubmit(
      { kind: 'password-sign-in', email: 'a@b.c', password: 'pw1234' },
      () => true,
      service,
      broken,
    );
    expect(result).toEqual({ kind: 'signed-in', account });
  });
});

describe('performSmsSend', () => {
  it.each([
    [undefined, { sent: true, message: authTexts.smsSent }],
    [
      new ApiError('验证码发送过于频繁，请 42 秒后再试。', { status: 429 }),
      { sent: false, message: '验证码发送过于频繁，请 42 秒后再试。' },
    ],
    [new Error(''), { sent: false, message: authTexts.smsSendFailed }],
  ])('failure %o answers %o', async (failure, answer) => {
    const { service } = fakes(failure);
    await expect(performSmsSend('13800138000', service)).resolves.toEqual(answer);
  });
});
