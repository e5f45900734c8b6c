import { resetHint } from './sign-in-view';

export function AuthResetTitle({ codeSent }: { codeSent: boolean }) {
  return (
    <div className="auth-reset-title">
      <strong>邮箱验证码找回密码</strong>
      <span>{resetHint(codeSent)}</span>
    </div>
  );
}
