// Test-only page on the app's origin, for the storage journeys and benchmarks. It never runs the
// app: it saves documents through the app's own store, seeds a document of the earlier layout in
// local storage, and reads back what the browser database holds, as the query string says.

import { capacityDocument, capacityIntradaySession, capacityDailySession } from '../../src/testing/capacity-document';
import { createEmptyAppState, type AppState } from '../../src/state/app-state';
import { stateStorageKey } from '../../src/settings';
import { intradayStore, metaKey, metaStore, sessionStore, stateDatabaseName } from '../../src/state/state-database';
import { loadState, saveState } from '../../src/state/state-store';

const params = new URLSearchParams(location.search);

function request<T>(req: IDBRequest<T>): Promise<T> {
  return new Promise((resolve, reject) => {
    req.onsuccess = () => resolve(req.result);
    req.onerror = () => reject(req.error);
  });
}

/** What the database holds, read directly (no migration, no app code in between). */
async function databaseReport() {
  const names = await indexedDB.databases();
  if (!names.some((entry) => entry.name === stateDatabaseName)) return { exists: false };
  const db = await request(indexedDB.open(stateDatabaseName));
  try {
    if (!db.objectStoreNames.contains(metaStore)) return { exists: true, empty: true };
    const tx = db.transaction([metaStore, sessionStore, intradayStore], 'readonly');
    const stored: unknown = await request(tx.objectStore(metaStore).get(metaKey));
    const meta = (typeof stored === 'string' ? JSON.parse(stored) : stored) as
      | { sessionKeys: string[]; intradayKeys: string[]; rest: Record<string, unknown> }
      | undefined;
    const sessions = (await request(tx.objectStore(sessionStore).getAllKeys())).map(String);
    const intraday = (await request(tx.objectStore(intradayStore).getAllKeys())).map(String);
    return {
      exists: true,
      meta: meta === undefined ? null : { sessionKeys: meta.sessionKeys, intradayKeys: meta.intradayKeys },
      sessions,
      intraday,
      instrumentNames: ((meta?.rest.importedInstruments ?? []) as { name: string }[]).slice(0, 2).map((entry) => entry.name),
    };
  } finally {
    db.close();
  }
}

/** A document of the earlier layout of about `megabytes` MB of JSON text, with Chinese names. */
function legacyDocument(megabytes: number): AppState {
  const document = createEmptyAppState();
  document.intradaySessions = [capacityIntradaySession(0)];
  let index = 1;
  while (JSON.stringify(document).length < megabytes * 1024 * 1024) {
    document.sessions.push(capacityDailySession(index));
    index += 1;
  }
  document.importedInstruments = [{ code: '600000', name: '浦发银行', market: 'SH', industry: '银行', listedDate: '1999-11-10', status: 'listed' }];
  document.lastSessionId = document.sessions.at(-1)?.id;
  return document;
}

async function run(): Promise<unknown> {
  switch (params.get('action')) {
    case 'save-capacity': {
      const document = capacityDocument({
        intraday: Number(params.get('intraday') ?? 40),
        daily: Number(params.get('daily') ?? 200),
      });
      await loadState();
      const started = performance.now();
      await saveState(document);
      return {
        saved: true,
        milliseconds: performance.now() - started,
        characters: JSON.stringify(document).length,
        sessions: document.sessions.map((session) => session.id),
        intraday: document.intradaySessions.map((session) => session.id),
      };
    }
    case 'seed-legacy': {
      const document = legacyDocument(Number(params.get('megabytes') ?? 2));
      const text = JSON.stringify(document);
      localStorage.setItem(stateStorageKey, text);
      return {
        characters: text.length,
        sessions: document.sessions.map((session) => session.id),
        intraday: document.intradaySessions.map((session) => session.id),
      };
    }
    case 'bench-read': {
      // A page start's read of the database (the store is created by this first call).
      const started = performance.now();
      const document = await loadState();
      return { milliseconds: performance.now() - started, sessions: document.sessions.length, intraday: document.intradaySessions.length };
    }
    case 'bench-step': {
      let document = await loadState();
      const times: number[] = [];
      for (let step = 0; step < Number(params.get('steps') ?? 200); step += 1) {
        const index = step % document.sessions.length;
        const session = document.sessions[index];
        const stepped = { ...session, currentIndex: session.currentIndex + 1, updatedAt: new Date().toISOString() };
        document = { ...document, sessions: document.sessions.map((entry, at) => (at === index ? stepped : entry)) };
        const started = performance.now();
        await saveState(document);
        times.push(performance.now() - started);
      }
      return { times };
    }
    case 'bench-migrate': {
      const started = performance.now();
      const document = await loadState();
      return { milliseconds: performance.now() - started, sessions: document.sessions.length, legacyLeft: localStorage.getItem(stateStorageKey) !== null };
    }
    case 'report':
      return { database: await databaseReport(), legacy: localStorage.getItem(stateStorageKey) !== null };
    default:
      throw new Error(`unknown action ${params.get('action')}`);
  }
}

const output = document.getElementById('result');
run().then(
  (result) => {
    if (output) output.textContent = JSON.stringify({ ok: true, result });
  },
  (error: unknown) => {
    if (output) output.textContent = JSON.stringify({ ok: false, error: error instanceof Error ? error.message : String(error) });
  },
);
