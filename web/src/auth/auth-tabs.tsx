import type { AuthMethod, AuthMode } from './sign-in-form';
import type { PhoneTab } from './sign-in-view';

export function AuthModeTabs({
  mode,
  onChange,
}: {
  mode: AuthMode;
  onChange: (mode: AuthMode) => void;
}) {
  return (
    <div className="auth-gate-tabs">
      <button
        type="button"
        className={mode === 'signup' ? undefined : 'active'}
        onClick={() => onChange('login')}
      >
        登录
      </button>
      <button
        type="button"
        className={mode === 'signup' ? 'active' : undefined}
        onClick={() => onChange('signup')}
      >
        注册
      </button>
    </div>
  );
}

export interface AuthMethodTabsProps {
  method: AuthMethod;
  phoneTab: PhoneTab;
  onChange: (method: AuthMethod) => void;
}

export function AuthMethodTabs({ method, phoneTab, onChange }: AuthMethodTabsProps) {
  return (
    <div className="auth-method-tabs">
      <button
        type="button"
        className={method === 'phone' ? 'active' : undefined}
        disabled={phoneTab.disabled}
        title={phoneTab.title}
        onClick={() => onChange('phone')}
      >
        {phoneTab.label}
      </button>
      <button
        type="button"
        className={method === 'email' ? 'active' : undefined}
        onClick={() => onChange('email')}
      >
        邮箱密码
      </button>
    </div>
  );
}
