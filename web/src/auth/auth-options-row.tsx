import type { OptionsLink } from './sign-in-view';

export interface AuthOptionsRowProps {
  showRemember: boolean;
  remember: boolean;
  link: OptionsLink;
  onRemember: (remember: boolean) => void;
  onLink: (action: NonNullable<OptionsLink>['action']) => void;
}

export function AuthOptionsRow({
  showRemember,
  remember,
  link,
  onRemember,
  onLink,
}: AuthOptionsRowProps) {
  return (
    <div className="auth-options-row">
      {showRemember ? (
        <label className="auth-remember">
          <input
            type="checkbox"
            checked={remember}
            onChange={(event) => onRemember(event.target.checked)}
          />
          {' 记住密码'}
        </label>
      ) : (
        <span className="auth-phone-hint">首次验证将自动创建账号</span>
      )}
      {link && (
        <button type="button" onClick={() => onLink(link.action)}>
          {link.label}
        </button>
      )}
    </div>
  );
}
