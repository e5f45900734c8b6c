// The screen's own messages, in one place so the rules and the tests share them.

import { exampleEmailAddress } from '../app-constants';

export const authTexts = {
  consentMissing: '请先阅读并同意用户协议和隐私政策。',
  phoneInvalid: '请输入正确的11位手机号。',
  smsCodeInvalid: '请输入6位短信验证码。',
  emailInvalid: `请输入完整邮箱，例如 ${exampleEmailAddress}`,
  emailPlaceholder: `例如 ${exampleEmailAddress}`,
  resetCodeSent: '验证码已发送到邮箱，请查看邮箱后输入验证码。',
  emailCodeInvalid: '请输入 6 位邮箱验证码。',
  passwordTooShort: '密码至少 6 位。',
  confirmationDiffers: '两次输入的新密码不一致。',
  passwordReset: '密码已重置，请使用新密码登录。',
  submitFailed: '登录失败，请检查官网服务是否已启动。',
  smsSent: '验证码已发送，5分钟内有效。',
  smsSendFailed: '验证码发送失败，请稍后再试。',
  passwordNotRemembered: '无法记住密码：系统钥匙环已锁定或不可用。',
} as const;

/** The message a failure carries, or `fallback` when it carries none. */
export function failureText(failure: unknown, fallback: string): string {
  if (typeof failure === 'object' && failure !== null && 'message' in failure) {
    const { message } = failure as { message: unknown };
    if (typeof message === 'string' && message !== '') return message;
  }
  return fallback;
}
