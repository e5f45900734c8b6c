// Test-only page: drives the local-storage store (earlier versions' layout and the fallback when
// the browser database cannot be used) against the browser's real local storage and its quota.

import { createEmptyAppState } from '../../src/state/document/app-state';
import { createLocalStateStore } from '../../src/state/storage/local-state-store';
import { stateBackupStorageKey, stateStorageKey } from '../../src/app-constants';

async function probe(): Promise<unknown> {
  localStorage.clear();
  const store = createLocalStateStore({ storage: () => localStorage });
  const saveState = (document: Parameters<typeof store.save>[0]) => store.save(document);
  const small = { ...createEmptyAppState(), lastSessionId: 'kept' };
  await saveState(small);

  // Far above any browser's local storage quota.
  const huge = {
    ...createEmptyAppState(),
    lastSessionId: 'huge',
    padding: 'x'.repeat(12 * 1024 * 1024),
  };
  const refusal = await saveState(huge).then(
    () => null,
    (error: unknown) =>
      error instanceof Error ? { name: error.name, message: error.message } : String(error),
  );
  const afterRefusal = (await createLocalStateStore({ storage: () => localStorage }).load()).state
    .lastSessionId;

  localStorage.setItem(stateStorageKey, '{"sessions":[{"id":');
  const report = await createLocalStateStore({ storage: () => localStorage }).load();
  await saveState(report.state);

  return {
    refusal,
    afterRefusal,
    keptAsideAs: report.keptAsideAs,
    backup: localStorage.getItem(stateBackupStorageKey),
    rewritten: JSON.parse(localStorage.getItem(stateStorageKey) ?? 'null'),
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
