import { apiBase } from '../api/api-base';

export function AuthConsent({
  checked,
  onChange,
}: {
  checked: boolean;
  onChange: (checked: boolean) => void;
}) {
  const base = apiBase();
  return (
    <label className="auth-consent">
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onChange(event.target.checked)}
      />
      <span>
        {'我已阅读并同意 '}
        <a href={`${base}/terms`} target="_blank" rel="noreferrer">
          用户协议
        </a>
        {' 和 '}
        <a href={`${base}/privacy`} target="_blank" rel="noreferrer">
          隐私政策
        </a>
      </span>
    </label>
  );
}
