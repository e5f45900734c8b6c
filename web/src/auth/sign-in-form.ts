// The sign-in screen's fields as one value, and the changes that switching the mode makes to them.

export type AuthMode = 'login' | 'signup' | 'reset';
export type AuthMethod = 'email' | 'phone';

export interface SignInForm {
  mode: AuthMode;
  /** Ignored in "reset" mode, which always works by e-mail. */
  method: AuthMethod;
  email: string;
  phone: string;
  smsCode: string;
  nickname: string;
  password: string;
  confirmation: string;
  emailCode: string;
  /** Whether the reset code has been sent in this reset attempt. */
  codeSent: boolean;
  remember: boolean;
  consent: boolean;
}

export function initialSignInForm(remembered: {
  email: string;
  phone: string;
  remember: boolean;
}): SignInForm {
  return {
    mode: 'login',
    method: 'email',
    email: remembered.email,
    phone: remembered.phone,
    smsCode: '',
    nickname: '',
    password: '',
    confirmation: '',
    emailCode: '',
    codeSent: false,
    remember: remembered.remember,
    consent: false,
  };
}

/** The method in force: reset works by e-mail whatever method was chosen. */
export function activeMethod(form: Pick<SignInForm, 'mode' | 'method'>): AuthMethod {
  return form.mode === 'reset' ? 'email' : form.method;
}

/**
 * A mode change drops the half-finished codes and the confirmation; entering "reset" also drops
 * the password (it becomes the new one), entering "signup" a nickname of blanks. The method and the
 * other fields stay.
 */
export function switchMode(form: SignInForm, mode: AuthMode): SignInForm {
  return {
    ...form,
    mode,
    confirmation: '',
    emailCode: '',
    codeSent: false,
    smsCode: '',
    password: mode === 'reset' ? '' : form.password,
    nickname: mode === 'signup' && form.nickname.trim() === '' ? '' : form.nickname,
  };
}

/** "重新发送验证码": back to the first step of the reset, so the next submit sends a new code. */
export function restartReset(form: SignInForm): SignInForm {
  return { ...form, codeSent: false, emailCode: '', password: '', confirmation: '' };
}
