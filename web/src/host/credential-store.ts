// The password the sign-in screen remembers, kept in the system's credential store through the
// host. Outside the host nothing is remembered and storing does nothing; inside it a failure of the
// store (no keyring, a locked collection) rejects, and callers decide how much it matters.

import { insideHost, invokeHost } from './host-bridge';

const readCommand = 'remembered_password_read';
const storeCommand = 'remembered_password_store';
const deleteCommand = 'remembered_password_delete';

/** Whether there is a credential store to ask: only inside the host. */
export function credentialStoreReachable(): boolean {
  return insideHost();
}

/** The remembered password, or none when nothing is remembered (or the page runs outside the host). */
export async function readRememberedPassword(): Promise<string | null> {
  if (!insideHost()) return null;
  const value = await invokeHost<unknown>(readCommand);
  return typeof value === 'string' && value !== '' ? value : null;
}

export async function storeRememberedPassword(password: string): Promise<void> {
  if (!insideHost()) return;
  await invokeHost(storeCommand, { password });
}

export async function deleteRememberedPassword(): Promise<void> {
  if (!insideHost()) return;
  await invokeHost(deleteCommand);
}
