// Stand-in for the sign-in screen until it is built: e-mail and password, sign-in or sign-up.
import { useState } from 'react';
import { loginWithPassword, signUpWithPassword } from '../api/service-api';
import type { Account } from '../api/service-types';

export interface SignInScreenProps {
  onAuthenticated: (account: Account) => void;
}

export function SignInScreen({ onAuthenticated }: SignInScreenProps) {
  const [email, setEmail] = useState('');
  const [password, setPassword] = useState('');
  const [message, setMessage] = useState('');
  const [busy, setBusy] = useState(false);

  const submit = async (signUp: boolean) => {
    setBusy(true);
    setMessage('');
    try {
      const account = signUp ? await signUpWithPassword(email, password, '') : await loginWithPassword(email, password);
      onAuthenticated(account);
    } catch (error) {
      setMessage(error instanceof Error ? error.message : String(error));
      setBusy(false);
    }
  };

  return (
    <main className="auth-gate">
      <section className="auth-gate-card">
        <label>
          <span>邮箱</span>
          <input type="text" value={email} onChange={(event) => setEmail(event.target.value)} />
        </label>
        <label>
          <span>密码</span>
          <input type="password" value={password} onChange={(event) => setPassword(event.target.value)} />
        </label>
        {message !== '' && <p className="auth-gate-message">{message}</p>}
        <button type="button" className="auth-gate-submit" disabled={busy} onClick={() => void submit(false)}>
          登录
        </button>
        <button type="button" disabled={busy} onClick={() => void submit(true)}>
          注册
        </button>
      </section>
    </main>
  );
}
