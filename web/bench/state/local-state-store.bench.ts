// How long one save takes in the local-storage layout (earlier versions, and the fallback when the
// browser database cannot be used): it stringifies and writes the whole document every time.

import { bench, describe } from 'vitest';
import type { AppState } from '../../src/state/document/app-state';
import { createEmptyAppState } from '../../src/state/document/app-state';
import { capacityIntradaySession } from '../../src/testing/capacity-document';
import { MemoryStorage } from '../../src/testing/memory-storage';
import { createLocalStateStore } from '../../src/state/storage/local-state-store';

/** A document of at least `megabytes` of JSON text, made of 5-day intraday sessions. */
function documentOf(megabytes: number): AppState {
  const state = createEmptyAppState();
  const target = megabytes * 1024 * 1024;
  const oneSession = JSON.stringify(capacityIntradaySession(0)).length;
  const count = Math.ceil(target / oneSession);
  state.intradaySessions = Array.from({ length: count }, (_, index) =>
    capacityIntradaySession(index),
  );
  return state;
}

describe('local-storage layout: JSON.stringify + write of the whole document', () => {
  for (const megabytes of [1, 2, 4]) {
    const document = documentOf(megabytes);
    const storage = new MemoryStorage();
    const store = createLocalStateStore({ storage: () => storage });
    const size = (JSON.stringify(document).length / 1024 / 1024).toFixed(2);
    bench(`${megabytes} MB document (${size} MB of JSON)`, async () => {
      await store.save(document);
    });
  }
});
