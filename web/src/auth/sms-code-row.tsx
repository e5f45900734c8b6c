import { codeLength } from './digit-fields';
import { DigitInput } from './digit-input';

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
        <DigitInput
          inputMode="numeric"
          autoComplete="one-time-code"
          limit={codeLength}
          placeholder="输入6位验证码"
          value={code}
          onDigits={onCode}
        />
        <button type="button" disabled={busy || countdown > 0} onClick={onSend}>
          {countdown > 0 ? `${countdown}秒` : '获取验证码'}
        </button>
      </div>
    </label>
  );
}
