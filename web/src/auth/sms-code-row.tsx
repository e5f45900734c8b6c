import { AuthInput } from './auth-field';
import { codeLength, digitsOnly } from './digit-fields';

export interface SmsCodeRowProps {
  code: string;
  countdown: number;
  busy: boolean;
  onCode: (code: string) => void;
  onSend: () => void;
}

export function SmsCodeRow({ code, countdown, busy, onCode, onSend }: SmsCodeRowProps) {
  return (
    <label>
      <span>短信验证码</span>
      <div className="auth-code-row">
        <AuthInput
          inputMode="numeric"
          autoComplete="one-time-code"
          maxLength={codeLength}
          placeholder="输入6位验证码"
          value={code}
          onValue={(text) => onCode(digitsOnly(text, codeLength))}
        />
        <button type="button" disabled={busy || countdown > 0} onClick={onSend}>
          {countdown > 0 ? `${countdown}秒` : '获取验证码'}
        </button>
      </div>
    </label>
  );
}
