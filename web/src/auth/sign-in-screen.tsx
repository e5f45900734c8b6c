// The gate in front of the product: e-mail and password, SMS code, sign-up and the password reset.
// The screen keeps only display state; the signed-in account goes to the root.

import { Mail, Smartphone, UserPlus } from 'lucide-react';
import { useCallback, useRef, useState } from 'react';
import {
  fetchServiceCapabilities,
  loginWithPassword,
  loginWithSmsCode,
  resetPassword,
  sendPasswordResetCode,
  sendSmsCode,
  signUpWithPassword,
} from '../api/service-api';
import type { Account } from '../api/service-types';
import { AuthBrand } from './auth-brand';
import { AuthConsent } from './auth-consent';
import { AuthField, AuthInput } from './auth-field';
import { AuthOptionsRow } from './auth-options-row';
import { AuthResetTitle } from './auth-reset-title';
import { AuthMethodTabs, AuthModeTabs } from './auth-tabs';
import { authTexts } from './auth-texts';
import { codeLength, phoneLength } from './digit-fields';
import { DigitInput } from './digit-input';
import {
  browserStorage,
  credentialStoreAnswers,
  hostCredentialStore,
  openRememberedPassword,
  readRememberedFields,
  rememberCredentials,
  rememberPhone,
} from './remembered-sign-in';
import type { OpenedPassword } from './remembered-sign-in';
import { performSmsSend, performSubmit } from './sign-in-actions';
import type { AuthService, Remembering, SubmitOutcome } from './sign-in-actions';
import { initialSignInForm, restartReset, switchMode } from './sign-in-form';
import type { AuthMethod, AuthMode, SignInForm } from './sign-in-form';
import { optionsRow, phoneTab, submitLabel, visibleFields } from './sign-in-view';
import type { OptionsLink } from './sign-in-view';
import { SmsCodeRow } from './sms-code-row';
import { planSmsSend, planSubmit } from './submit-plan';
import { useCountdown } from './use-countdown';
import { useRememberedPassword } from './use-remembered-password';
import { useSmsAvailability } from './use-sms-availability';

export interface SignInScreenProps {
  onAuthenticated: (account: Account) => void;
}

const service: AuthService = {
  loginWithPassword,
  signUpWithPassword,
  sendSmsCode,
  loginWithSmsCode,
  sendPasswordResetCode,
  resetPassword,
};

const remembering: Remembering = {
  credentials: (email, password, remember) => void rememberCredentials(email, password, remember),
  phone: (phone) => rememberPhone(phone),
};

const openPassword = () => openRememberedPassword(browserStorage(), hostCredentialStore);

export function SignInScreen({ onAuthenticated }: SignInScreenProps) {
  const [form, setForm] = useState<SignInForm>(() =>
    initialSignInForm(readRememberedFields(browserStorage())),
  );
  const [message, setMessage] = useState('');
  const [busy, setBusy] = useState(false);
  const [countdown, startCountdown] = useCountdown();
  // Once the trainee has typed into the password field (or a mode change emptied it), a late answer
  // of the credential store must not replace what is there.
  const passwordTouched = useRef(false);

  // The form as last shown: what a call that has just succeeded reads the remember box from.
  const shownForm = useRef(form);
  shownForm.current = form;

  // Counts the trainee's changes of mode, method or reset step. An answer that comes after one
  // belongs to a form no longer in front of them: it may not change the fields or the message line.
  const formTurn = useRef(0);
  const leaveForm = () => {
    formTurn.current += 1;
  };

  const update = (patch: Partial<SignInForm>) => setForm((current) => ({ ...current, ...patch }));
  const showPhoneMethod = useCallback(
    () => setForm((current) => ({ ...current, method: 'phone' })),
    [],
  );
  const sms = useSmsAvailability(fetchServiceCapabilities, showPhoneMethod);
  const answerOpening = useCallback(({ password, notRemembered }: OpenedPassword) => {
    if (password !== null && !passwordTouched.current)
      setForm((current) => ({ ...current, password }));
    if (notRemembered)
      setMessage((shown) => (shown === '' ? authTexts.passwordNotRemembered : shown));
  }, []);
  useRememberedPassword(openPassword, answerOpening);

  // The keyring can take its time to answer (a prompt): an answer counts only for the latest tick.
  const rememberChanges = useRef(0);
  const changeRemember = (remember: boolean) => {
    update({ remember });
    const change = ++rememberChanges.current;
    if (!remember) {
      setMessage((shown) => (shown === authTexts.passwordNotRemembered ? '' : shown));
      return;
    }
    void credentialStoreAnswers(hostCredentialStore).then((answers) => {
      if (!answers && change === rememberChanges.current)
        setMessage(authTexts.passwordNotRemembered);
    });
  };

  const changeMode = (mode: AuthMode) => {
    leaveForm();
    if (mode === 'reset') passwordTouched.current = true;
    setForm((current) => switchMode(current, mode));
    setMessage('');
  };
  const changeMethod = (method: AuthMethod) => {
    leaveForm();
    update({ method });
    setMessage('');
  };
  const followLink = (action: NonNullable<OptionsLink>['action']) => {
    if (action === 'forgot') changeMode('reset');
    else if (action === 'back') changeMode('login');
    else {
      leaveForm();
      passwordTouched.current = true;
      setForm(restartReset);
      setMessage('');
    }
  };

  const submit = async () => {
    setBusy(true);
    setMessage('');
    const plan = planSubmit(form);
    if ('email' in plan && plan.email !== undefined) update({ email: plan.email });
    if (plan.kind === 'refused') {
      setMessage(plan.message);
      setBusy(false);
      return;
    }
    const turn = formTurn.current;
    const outcome = await performSubmit(
      plan,
      () => shownForm.current.remember,
      service,
      remembering,
    );
    // A sign-in has stored its session by now, so it is handed over whatever form is shown.
    if (outcome.kind === 'signed-in') onAuthenticated(outcome.account);
    else if (turn === formTurn.current) showOutcome(outcome);
    setBusy(false);
  };

  const showOutcome = (outcome: Exclude<SubmitOutcome, { kind: 'signed-in' }>) => {
    switch (outcome.kind) {
      case 'reset-code-sent':
        update({ codeSent: true });
        setMessage(authTexts.resetCodeSent);
        break;
      case 'password-reset':
        setForm((current) => switchMode(current, 'login'));
        setMessage(authTexts.passwordReset);
        break;
      case 'message':
        setMessage(outcome.message);
        break;
    }
  };

  const sendCode = async () => {
    setMessage('');
    const { phone, refusal } = planSmsSend(form.phone);
    update({ phone });
    if (refusal !== null) {
      setMessage(refusal);
      return;
    }
    setBusy(true);
    const turn = formTurn.current;
    const result = await performSmsSend(phone, service);
    // The code went out whatever is shown now, so the button still waits before another.
    if (result.sent) startCountdown(60);
    if (turn === formTurn.current) setMessage(result.message);
    setBusy(false);
  };

  const fields = visibleFields(form);
  const options = optionsRow(form);

  return (
    <main className="auth-gate">
      <section className="auth-gate-card">
        <AuthBrand />
        <AuthModeTabs mode={form.mode} onChange={changeMode} />
        {form.mode === 'reset' ? (
          <AuthResetTitle codeSent={form.codeSent} />
        ) : (
          <AuthMethodTabs
            method={form.method}
            phoneTab={phoneTab(sms.available, sms.checked)}
            onChange={changeMethod}
          />
        )}

        {fields.nickname && (
          <AuthField caption=" 昵称" icon={UserPlus}>
            <AuthInput
              autoComplete="nickname"
              value={form.nickname}
              onValue={(nickname) => update({ nickname })}
            />
          </AuthField>
        )}
        {fields.email && (
          <AuthField caption=" 邮箱" icon={Mail}>
            <AuthInput
              autoComplete="username"
              placeholder={authTexts.emailPlaceholder}
              value={form.email}
              onValue={(email) => update({ email })}
            />
          </AuthField>
        )}
        {fields.phone && (
          <>
            <AuthField caption=" 手机号" icon={Smartphone}>
              <DigitInput
                inputMode="tel"
                autoComplete="tel"
                limit={phoneLength}
                placeholder="请输入11位手机号"
                value={form.phone}
                onDigits={(phone) => update({ phone })}
              />
            </AuthField>
            <SmsCodeRow
              code={form.smsCode}
              countdown={countdown}
              busy={busy}
              onCode={(smsCode) => update({ smsCode })}
              onSend={() => void sendCode()}
            />
          </>
        )}
        {fields.emailCode && (
          <AuthField caption="邮箱验证码">
            <DigitInput
              inputMode="numeric"
              autoComplete="one-time-code"
              limit={codeLength}
              placeholder="输入 6 位验证码"
              value={form.emailCode}
              onDigits={(emailCode) => update({ emailCode })}
            />
          </AuthField>
        )}
        {fields.password !== null && (
          <AuthField caption={fields.password}>
            <AuthInput
              type="password"
              autoComplete={form.mode === 'login' ? 'current-password' : 'new-password'}
              placeholder="至少 6 位"
              value={form.password}
              onValue={(password) => {
                passwordTouched.current = true;
                update({ password });
              }}
            />
          </AuthField>
        )}
        {fields.confirmation && (
          <AuthField caption="确认新密码">
            <AuthInput
              type="password"
              autoComplete="new-password"
              placeholder="再次输入新密码"
              value={form.confirmation}
              onValue={(confirmation) => update({ confirmation })}
            />
          </AuthField>
        )}

        <AuthOptionsRow
          showRemember={options.remember}
          remember={form.remember}
          link={options.link}
          onRemember={changeRemember}
          onLink={followLink}
        />
        {form.mode === 'signup' && (
          <AuthConsent checked={form.consent} onChange={(consent) => update({ consent })} />
        )}
        {message !== '' && <p className="auth-gate-message">{message}</p>}
        <button
          type="button"
          className="auth-gate-submit"
          disabled={busy}
          onClick={() => void submit()}
        >
          {submitLabel(form, busy)}
        </button>
        <small>提示：登录后即可使用 K线双盲训练和复盘记录。</small>
      </section>
    </main>
  );
}
