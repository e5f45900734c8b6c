import { describe, expect, it } from 'vitest';
import { initialSignInForm, restartReset, switchMode } from './sign-in-form';
import type { SignInForm } from './sign-in-form';

const filled: SignInForm = {
  ...initialSignInForm({ email: 'a@b.c', phone: '13800138000', remember: true }),
  method: 'phone',
  smsCode: '123456',
  nickname: '   ',
  password: 'secret6',
  confirmation: 'secret6',
  emailCode: '654321',
  codeSent: true,
  consent: true,
};

describe('switchMode', () => {
  it.each([
    ['login', 'secret6', '   '],
    ['signup', 'secret6', ''],
    ['reset', '', '   '],
  ] as const)(
    'to %s clears the codes and the confirmation; password %j, nickname %j',
    (mode, password, nickname) => {
      expect(switchMode(filled, mode)).toEqual({
        ...filled,
        mode,
        smsCode: '',
        confirmation: '',
        emailCode: '',
        codeSent: false,
        password,
        nickname,
      });
    },
  );

  it('keeps a nickname with text in it when entering sign-up', () => {
    expect(switchMode({ ...filled, nickname: ' 学员 ' }, 'signup').nickname).toBe(' 学员 ');
  });
});

describe('restartReset', () => {
  it('goes back to sending a code, keeping the address', () => {
    const reset = { ...filled, mode: 'reset' as const };
    expect(restartReset(reset)).toEqual({
      ...reset,
      codeSent: false,
      emailCode: '',
      password: '',
      confirmation: '',
    });
  });
});
