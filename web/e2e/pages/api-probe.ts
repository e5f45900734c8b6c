// Test-only page: runs the real API client from the browser against the stand-in service and writes
// what came back into the page for the journey to read.

import { apiBase } from '../../src/api/api-base';
import { ApiError } from '../../src/api/api-error';
import {
  fetchMe,
  fetchServiceCapabilities,
  loginWithPassword,
  signUpWithPassword,
} from '../../src/api/service-api';
import { getToken, loadCachedUser } from '../../src/api/session-store';
import { getAppVersion } from '../../src/host/app-version';
import { checkForUpdate } from '../../src/update/update-check';

async function probe(): Promise<unknown> {
  const email =
    new URLSearchParams(location.search).get('email') ?? `probe-${Date.now()}@example.com`;
  const password = 'probe-Passw0rd';
  const capabilities = await fetchServiceCapabilities();
  const signedUp = await signUpWithPassword(email, password, '探针');
  const tokenAfterSignUp = getToken();
  const me = await fetchMe();
  const wrongPassword = await loginWithPassword(email, 'not-the-password').then(
    () => null,
    (error: unknown) =>
      error instanceof ApiError
        ? { message: error.message, code: error.code, status: error.status }
        : String(error),
  );
  const [appVersion, update] = await Promise.all([getAppVersion(), checkForUpdate()]);
  return {
    base: apiBase(),
    appVersion,
    update,
    capabilities,
    signedUp,
    tokenStored: typeof tokenAfterSignUp === 'string' && tokenAfterSignUp.length > 0,
    me,
    wrongPassword,
    tokenAfterFailedLogin: getToken(),
    cachedUserAfterFailedLogin: loadCachedUser(),
  };
}

const output = document.getElementById('result');
probe().then(
  (result) => {
    if (output) output.textContent = JSON.stringify({ ok: true, result });
  },
  (error: unknown) => {
    if (output)
      output.textContent = JSON.stringify({
        ok: false,
        error: error instanceof Error ? error.message : String(error),
      });
  },
);
