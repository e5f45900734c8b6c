import { describe, expect, it } from 'vitest';
import { authTexts } from './auth-texts';
import { initialSignInForm } from './sign-in-form';
import type { SignInForm } from './sign-in-form';
import { planSmsSend, planSubmit } from './submit-plan';

const blank = initialSignInForm({ email: '', phone: '', remember: false });
const form = (fields: Partial<SignInForm>): SignInForm => ({ ...blank, ...fields });

const goodEmail = { email: ' Trainee@Example.com ', password: 'secret6' };
const goodPhone = { method: 'phone' as const, phone: '13800138000', smsCode: '123456' };

describe('planSubmit refuses with the first failing check', () => {
  it.each<[string, Partial<SignInForm>, string]>([
    [
      'login, e-mail: bad address before anything else',
      { email: 'abc', password: '' },
      authTexts.emailInvalid,
    ],
    [
      'login, e-mail: four digits are no address',
      { email: '1234', password: 'secret6' },
      authTexts.emailInvalid,
    ],
    [
      'login, e-mail: short password',
      { email: 'a@b.c', password: '12345' },
      authTexts.passwordTooShort,
    ],
    [
      'sign-up, e-mail: short password before the consent',
      { mode: 'signup', email: 'a@b.c', password: '12345' },
      authTexts.passwordTooShort,
    ],
    ['sign-up, e-mail: no consent', { mode: 'signup', ...goodEmail }, authTexts.consentMissing],
    [
      'sign-up, phone: consent before the phone',
      { mode: 'signup', method: 'phone', phone: '', smsCode: '' },
      authTexts.consentMissing,
    ],
    [
      'login, phone: no number',
      { method: 'phone', phone: '', smsCode: '123456' },
      authTexts.phoneInvalid,
    ],
    [
      'login, phone: 11 digits not starting with 1',
      { method: 'phone', phone: '23800138000', smsCode: '123456' },
      authTexts.phoneInvalid,
    ],
    [
      'login, phone: ten digits',
      { method: 'phone', phone: '1380013800', smsCode: '123456' },
      authTexts.phoneInvalid,
    ],
    ['login, phone: five-digit code', { ...goodPhone, smsCode: '12345' }, authTexts.smsCodeInvalid],
    [
      'sign-up, phone: code checked after consent and phone',
      { ...goodPhone, mode: 'signup', consent: true, smsCode: '' },
      authTexts.smsCodeInvalid,
    ],
    ['reset: bad address', { mode: 'reset', email: 'a@b' }, authTexts.emailInvalid],
    [
      'reset, code sent: code first',
      { mode: 'reset', codeSent: true, email: 'a@b.c', emailCode: '12345', password: '1' },
      authTexts.emailCodeInvalid,
    ],
    [
      'reset, code sent: password next',
      {
        mode: 'reset',
        codeSent: true,
        email: 'a@b.c',
        emailCode: '123456',
        password: '12345',
        confirmation: 'x',
      },
      authTexts.passwordTooShort,
    ],
    [
      'reset, code sent: confirmation last',
      {
        mode: 'reset',
        codeSent: true,
        email: 'a@b.c',
        emailCode: '123456',
        password: 'secret6',
        confirmation: 'secret7',
      },
      authTexts.confirmationDiffers,
    ],
  ])('%s', (_case, fields, message) => {
    const plan = planSubmit(form(fields));
    expect(plan.kind).toBe('refused');
    expect(plan.kind === 'refused' && plan.message).toBe(message);
  });

  it('hands back the normalised address with an e-mail refusal, and nothing with a phone refusal', () => {
    expect(planSubmit(form({ email: ' 12345 ', password: '1' }))).toEqual({
      kind: 'refused',
      message: authTexts.passwordTooShort,
      email: '12345@qq.com',
    });
    expect(planSubmit(form({ method: 'phone', email: ' X@Y.Z ' }))).toEqual({
      kind: 'refused',
      message: authTexts.phoneInvalid,
    });
  });
});

describe('planSubmit chooses the call', () => {
  it.each<[string, Partial<SignInForm>, unknown]>([
    [
      'password sign-in with the normalised address and the password as typed',
      { ...goodEmail, password: ' pass word ' },
      { kind: 'password-sign-in', email: 'trainee@example.com', password: ' pass word ' },
    ],
    [
      'sign-up with the nickname as typed',
      { ...goodEmail, mode: 'signup', consent: true, nickname: '  学员 ' },
      { kind: 'sign-up', email: 'trainee@example.com', password: 'secret6', name: '  学员 ' },
    ],
    [
      'SMS sign-in without a name',
      { ...goodPhone, nickname: '学员' },
      { kind: 'sms-sign-in', phone: '13800138000', code: '123456', name: undefined },
    ],
    [
      'SMS sign-up with the nickname',
      { ...goodPhone, mode: 'signup', consent: true, nickname: '学员' },
      { kind: 'sms-sign-in', phone: '13800138000', code: '123456', name: '学员' },
    ],
    [
      'reset, first step: send the code, whatever the password says',
      { mode: 'reset', method: 'phone', email: '12345678', password: '' },
      { kind: 'send-reset-code', email: '12345678@qq.com' },
    ],
    [
      'reset, second step: verify with the trimmed code',
      {
        mode: 'reset',
        codeSent: true,
        email: 'a@b.c',
        emailCode: ' 123456 ',
        password: 'secret6',
        confirmation: 'secret6',
      },
      { kind: 'reset-password', email: 'a@b.c', code: '123456', password: 'secret6' },
    ],
  ])('%s', (_case, fields, plan) => {
    expect(planSubmit(form(fields))).toEqual(plan);
  });
});

describe('planSmsSend', () => {
  it.each([
    ['138-0013-8000', '13800138000', null],
    ['１３８－００１３－８０００', '13800138000', null],
    ['23800138000', '23800138000', authTexts.phoneInvalid],
    ['1380013800', '1380013800', authTexts.phoneInvalid],
    ['', '', authTexts.phoneInvalid],
  ])('%j: digits %j, refusal %j', (typed, phone, refusal) => {
    expect(planSmsSend(typed)).toEqual({ phone, refusal });
  });
});
