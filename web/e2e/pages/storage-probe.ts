// Test-only page on the app's origin, for the storage journeys and benchmarks. It never runs the
// app: it saves documents through the app's own store, seeds a document of the earlier layout in
// local storage, and reads back what the browser database holds, as the query string says.

import {
  capacityDocument,
  capacityIntradaySession,
  capacityDailySession,
} from '../../src/testing/capacity-document';
import { createEmptyAppState, type AppState } from '../../src/state/document/app-state';
import { stateStorageKey } from '../../src/app-constants';
import {
  intradayStore,
  metaKey,
  metaStore,
  sessionStore,
  stateDatabaseName,
} from '../../src/state/storage/state-database';
import { createSaveQueue, type Deferral } from '../../src/app/save-queue';
import type { ListName } from '../../src/state/storage/document-records';
import type { StoredSession } from '../../src/state/document/session-heads';
import { loadState, openStoredSession, saveState } from '../../src/state/storage/app-state-store';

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
      { sessionKeys: string[]; intradayKeys: string[]; rest: Record<string, unknown> } | undefined;
    const sessions = (await request(tx.objectStore(sessionStore).getAllKeys())).map(String);
    const intraday = (await request(tx.objectStore(intradayStore).getAllKeys())).map(String);
    return {
      exists: true,
      meta:
        meta === undefined
          ? null
          : { sessionKeys: meta.sessionKeys, intradayKeys: meta.intradayKeys },
      sessions,
      intraday,
      instrumentNames: ((meta?.rest.importedInstruments ?? []) as { name: string }[])
        .slice(0, 2)
        .map((entry) => entry.name),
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
  document.importedInstruments = [
    {
      code: '600000',
      name: '浦发银行',
      market: 'SH',
      industry: '银行',
      listedDate: '1999-11-10',
      status: 'listed',
    },
  ];
  document.lastSessionId = document.sessions.at(-1)?.id;
  return document;
}

/** Each stored session of the first `count` of both lists read whole, one after another: ms each. */
async function benchOpen(count: number) {
  const document = await loadState();
  const times: Record<ListName, number[]> = { sessions: [], intradaySessions: [] };
  for (const list of ['intradaySessions', 'sessions'] as const) {
    for (const entry of (document[list] as StoredSession[]).slice(0, count)) {
      const started = performance.now();
      const whole = await openStoredSession(list, entry.id);
      times[list].push(performance.now() - started);
      if (whole === undefined) throw new Error(`${entry.id} could not be opened`);
    }
  }
  return times;
}

/** The floor of a commit in this browser: a transaction that puts one small record, `count` times. */
async function smallCommits(count: number): Promise<number[]> {
  const opening = indexedDB.open('kobrel-bench-floor', 1);
  opening.onupgradeneeded = () => opening.result.createObjectStore('records');
  const db = await request(opening);
  const times: number[] = [];
  for (let index = 0; index < count; index += 1) {
    const started = performance.now();
    const tx = db.transaction('records', 'readwrite');
    tx.objectStore('records').put(JSON.stringify({ index, at: new Date().toISOString() }), 'small');
    await new Promise((resolve, reject) => {
      tx.oncomplete = resolve;
      tx.onerror = () => reject(tx.error);
    });
    times.push(performance.now() - started);
    await new Promise((resolve) => requestAnimationFrame(resolve));
  }
  db.close();
  return times;
}

/** Resolves when the task that called it has run to its end, microtasks included. */
function endOfTask(): Promise<number> {
  const channel = new MessageChannel();
  return new Promise((resolve) => {
    channel.port1.onmessage = () => {
      channel.port1.close();
      resolve(performance.now());
    };
    channel.port2.postMessage(0);
  });
}

/**
 * Steps one opened session as autoplay does, each step's save through the root's save queue: what
 * the rest of the step's own task takes once the save is asked for (until the task has ended, its
 * microtasks included), and how long the write takes from its start to the commit. Two peers in
 * the same run: the same steps asking for no save (the floor), and asking for one that runs inside
 * the step's task, as saves did before they waited for the frame.
 */
async function benchStep(list: ListName, steps: number) {
  let document = await loadState();
  const [first] = document[list] as StoredSession[];
  const whole = await openStoredSession(list, first.id);
  if (whole === undefined) throw new Error('nothing to step');
  let session = whole;
  const replace = (next: StoredSession) => {
    document = {
      ...document,
      [list]: (document[list] as StoredSession[]).map((entry) =>
        entry.id === next.id ? next : entry,
      ),
    };
  };
  replace(session);
  await saveState(() => document);
  const run = async (mode: 'floor' | 'deferred' | 'inside') => {
    const inTask: number[] = [];
    const commit: number[] = [];
    let settle: () => void = () => undefined;
    const inside: Deferral = (task) => task();
    const queue = createSaveQueue({
      save: async () => {
        const started = performance.now();
        await saveState(() => document);
        commit.push(performance.now() - started);
      },
      onSaved: () => settle(),
      onFailed: (error) => {
        throw error;
      },
      intervalMs: 0,
      ...(mode === 'inside' ? { defer: inside } : {}),
    });
    for (let step = 0; step < steps; step += 1) {
      const saved = new Promise<void>((resolve) => (settle = resolve));
      session =
        list === 'sessions'
          ? {
              ...session,
              currentIndex: (session as { currentIndex: number }).currentIndex + 1,
              updatedAt: new Date().toISOString(),
            }
          : {
              ...session,
              currentBarIndex: (session as { currentBarIndex: number }).currentBarIndex + 1,
              updatedAt: new Date().toISOString(),
            };
      replace(session);
      const ended = endOfTask();
      const started = performance.now();
      if (mode !== 'floor') queue.request('soon');
      inTask.push((await ended) - started);
      if (mode !== 'floor') await saved;
      await new Promise((resolve) => requestAnimationFrame(resolve));
    }
    return { inTask, commit };
  };
  const floor = await run('floor');
  const deferred = await run('deferred');
  const inside = await run('inside');
  return {
    characters: JSON.stringify(session).length,
    floor,
    deferred,
    inside,
    commitFloor: await smallCommits(steps),
  };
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
      return {
        milliseconds: performance.now() - started,
        sessions: document.sessions.length,
        intraday: document.intradaySessions.length,
      };
    }
    case 'bench-step':
      return benchStep(
        params.get('list') === 'daily' ? 'sessions' : 'intradaySessions',
        Number(params.get('steps') ?? 200),
      );
    case 'bench-open':
      return benchOpen(Number(params.get('count') ?? 40));
    case 'bench-migrate': {
      const started = performance.now();
      const document = await loadState();
      return {
        milliseconds: performance.now() - started,
        sessions: document.sessions.length,
        legacyLeft: localStorage.getItem(stateStorageKey) !== null,
      };
    }
    case 'report':
      return {
        database: await databaseReport(),
        legacy: localStorage.getItem(stateStorageKey) !== null,
      };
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
    if (output)
      output.textContent = JSON.stringify({
        ok: false,
        error: error instanceof Error ? error.message : String(error),
      });
  },
);
