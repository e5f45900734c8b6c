// The error screen's "清理旧缓存": everything this front end keeps on the machine goes, so the next
// start begins clean: local storage (token, account, remembered fields, the last error), the
// database with the training records and, best effort, the remembered password.

import { deleteRememberedPassword } from '../host/credential-store';
import { clearStoredState } from '../state/storage/app-state-store';

export async function clearLocalData(): Promise<void> {
  try {
    globalThis.localStorage?.clear();
  } catch {
    // Storage that cannot be reached holds nothing to clear.
  }
  await Promise.all([
    clearStoredState().catch(() => undefined),
    deleteRememberedPassword().catch(() => undefined),
  ]);
}
