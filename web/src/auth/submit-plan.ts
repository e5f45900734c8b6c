// What the submit button does with the fields as they stand: the first check that fails refuses
// with its message, otherwise one service call is chosen. No I/O here, so the order of the checks
// per mode and method is tested as plain data.

import { authTexts } from './auth-texts';
import { digitsOnly, isPhoneNumber, isSixDigitCode } from './digit-fields';
import { isValidEmail, normalizeEmail } from './email-address';
import type { SignInForm } from './sign-in-form';

const minimumPasswordLength = 6;

export type SubmitPlan =
  /** `email` is set when the field is to show its normalised form. */
  | { kind: 'refused'; message: string; email?: string }
  | { kind: 'sms-sign-in'; phone: string; code: string; name: string | undefined }
  | { kind: 'send-reset-code'; email: string }
  | { kind: 'reset-password'; email: string; code: string; password: string }
  | { kind: 'password-sign-in'; email: string; password: string }
  | { kind: 'sign-up'; email: string; password: string; name: string };

export function planSubmit(form: SignInForm): SubmitPlan {
  if (form.method === 'phone' && form.mode !== 'reset') return planSmsSignIn(form);

  const email = normalizeEmail(form.email);
  const refuse = (message: string): SubmitPlan => ({ kind: 'refused', message, email });
  if (!isValidEmail(email)) return refuse(authTexts.emailInvalid);

  if (form.mode === 'reset') {
    if (!form.codeSent) return { kind: 'send-reset-code', email };
    const code = form.emailCode.trim();
    if (!isSixDigitCode(code)) return refuse(authTexts.emailCodeInvalid);
    if (form.password.length < minimumPasswordLength) return refuse(authTexts.passwordTooShort);
    if (form.password !== form.confirmation) return refuse(authTexts.confirmationDiffers);
    return { kind: 'reset-password', email, code, password: form.password };
  }

  // Passwords go out exactly as typed: only their length is checked.
  if (form.password.length < minimumPasswordLength) return refuse(authTexts.passwordTooShort);
  if (form.mode === 'login') return { kind: 'password-sign-in', email, password: form.password };
  if (!form.consent) return refuse(authTexts.consentMissing);
  return { kind: 'sign-up', email, password: form.password, name: form.nickname };
}

function planSmsSignIn(form: SignInForm): SubmitPlan {
  if (form.mode === 'signup' && !form.consent)
    return { kind: 'refused', message: authTexts.consentMissing };
  const phone = digitsOnly(form.phone);
  if (!isPhoneNumber(phone)) return { kind: 'refused', message: authTexts.phoneInvalid };
  if (!isSixDigitCode(form.smsCode)) return { kind: 'refused', message: authTexts.smsCodeInvalid };
  return {
    kind: 'sms-sign-in',
    phone,
    code: form.smsCode,
    name: form.mode === 'signup' ? form.nickname : undefined,
  };
}

/** The SMS button: the phone field is written back as digits; a number that is not one is refused. */
export function planSmsSend(phoneField: string): { phone: string; refusal: string | null } {
  const phone = digitsOnly(phoneField);
  return { phone, refusal: isPhoneNumber(phone) ? null : authTexts.phoneInvalid };
}
