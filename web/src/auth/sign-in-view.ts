// What the screen shows for a mode, method and reset step: fields, labels and the options row.

import { activeMethod } from './sign-in-form';
import type { SignInForm } from './sign-in-form';

type ViewInput = Pick<SignInForm, 'mode' | 'method' | 'codeSent'>;

export interface VisibleFields {
  nickname: boolean;
  email: boolean;
  /** The phone field and the SMS code row come together. */
  phone: boolean;
  emailCode: boolean;
  /** The password field's caption, or null when it is hidden. */
  password: '密码' | '新密码' | null;
  confirmation: boolean;
}

export function visibleFields({ mode, method, codeSent }: ViewInput): VisibleFields {
  const phone = activeMethod({ mode, method }) === 'phone';
  const resetStep = mode === 'reset' && codeSent;
  return {
    nickname: mode === 'signup',
    email: !phone,
    phone,
    emailCode: resetStep,
    password: mode === 'reset' ? (codeSent ? '新密码' : null) : phone ? null : '密码',
    confirmation: resetStep,
  };
}

export function submitLabel({ mode, method, codeSent }: ViewInput, busy: boolean): string {
  if (busy) return '正在处理…';
  if (mode === 'reset') return codeSent ? '验证并重置密码' : '发送邮箱验证码';
  if (method === 'phone') return mode === 'signup' ? '验证并注册' : '验证码登录';
  return mode === 'signup' ? '注册并登录' : '登录客户端';
}

export type OptionsLink = { action: 'forgot' | 'resend' | 'back'; label: string } | null;

export interface OptionsRow {
  /** The remember box; otherwise the phone hint. */
  remember: boolean;
  link: OptionsLink;
}

export function optionsRow({ mode, method, codeSent }: ViewInput): OptionsRow {
  if (mode === 'reset') {
    return {
      remember: true,
      link: codeSent
        ? { action: 'resend', label: '重新发送验证码' }
        : { action: 'back', label: '返回登录' },
    };
  }
  if (method === 'phone') return { remember: false, link: null };
  return { remember: true, link: { action: 'forgot', label: '忘记密码？' } };
}

export interface PhoneTab {
  label: string;
  disabled: boolean;
  title: string;
}

/** "（暂未开放）" only once the health check has said no (or failed); before that the tab just waits. */
export function phoneTab(smsAvailable: boolean, checkFinished: boolean): PhoneTab {
  return {
    label: checkFinished && !smsAvailable ? '手机验证码（暂未开放）' : '手机验证码',
    disabled: !smsAvailable,
    title: smsAvailable ? '手机号验证码登录' : '短信服务开通后即可使用',
  };
}

export function resetHint(codeSent: boolean): string {
  return codeSent
    ? '验证码已发送，请输入验证码和新密码。'
    : '先输入注册邮箱，系统会发送 6 位验证码到该邮箱。';
}
