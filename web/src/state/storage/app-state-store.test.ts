import { IDBDatabase, IDBFactory, IDBKeyRange, IDBObjectStore } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { TrainingSession, TrainingSummary } from '../../engine/daily-types';
import { capacityDailySession, capacityIntradaySession } from '../../testing/capacity-document';
import { MemoryStorage } from '../../testing/memory-storage';
import type { AppState, WholeAppState } from '../document/app-state';
import { createEmptyAppState } from '../document/app-state';
import {
  deleteSession,
  mergeTrainingPreferences,
  replaceSummary,
  setChartSettings,
  setThemeSettings,
  upsertSession,
} from '../document/document-operations';
import type { ListName } from './document-records';
import type { NoticeChannel } from './indexed-state-store';
import { sanitizeAppState } from '../document/sanitize-app-state';
import { headOf, isHead, type StoredSession } from '../document/session-heads';
import { intradayStore, metaStore, openStateDatabase, sessionStore } from './state-database';
import { createAppStateStore, localOnlyNotSavedMessage } from './app-state-store';
import { defaultChartSettings } from '../../chart/chart-settings';
import { defaultThemeSettings } from '../../theme/theme-settings';

const KEY = 'marvane-state-v1';
const BACKUP = 'marvane-state-v1-unreadable';

/** A broadcast between the windows of one test, as BroadcastChannel is between tabs. */
function noticeHub() {
  const members = new Set<() => void>();
  return {
    channel(): NoticeChannel {
      let listener: (() => void) | undefined;
      const receive = () => listener?.();
      return {
        postMessage: () => {
          for (const member of members) if (member !== receive) setTimeout(member, 0);
        },
        addEventListener: (_type, next) => {
          listener = next;
          members.add(receive);
        },
        close: () => members.delete(receive),
      };
    },
  };
}

function machine(options: { indexedDB?: IDBFactory | null; storage?: MemoryStorage } = {}) {
  const factory = options.indexedDB === null ? undefined : (options.indexedDB ?? new IDBFactory());
  const storage = options.storage ?? new MemoryStorage();
  const warn = vi.fn();
  const hub = noticeHub();
  let windows = 0;
  const open = (notices = false) =>
    createAppStateStore({
      indexedDB: () => factory,
      localStorage: () => storage,
      warn,
      windowId: `w${(windows += 1)}`,
      ...(notices ? { channel: () => hub.channel() } : {}),
    });
  /** A window of the program: its store and the latest document, kept as the root keeps it. */
  const window = async (notices = false) => {
    const store = open(notices);
    let document: AppState = (await store.load()).state;
    store.subscribe((rebase) => {
      document = rebase(document);
    });
    return {
      store,
      get document() {
        return document;
      },
      change(apply: (current: AppState) => AppState) {
        document = apply(document);
      },
      save: () => store.save(() => document),
      /** Reads a session whole, as opening it from the records does. */
      async open(list: ListName, id: string) {
        const whole = await store.open(list, id);
        if (whole !== undefined) {
          document = {
            ...document,
            [list]: (document[list] as StoredSession[]).map((entry) =>
              entry.id === id && isHead(entry) ? whole : entry,
            ),
          };
        }
        return whole;
      },
    };
  };
  return { factory, storage, warn, open, window };
}

function documentOf(daily: number, intraday: number): WholeAppState {
  return sanitizeAppState({
    ...createEmptyAppState(),
    sessions: Array.from({ length: daily }, (_, index) => capacityDailySession(index, 12)),
    intradaySessions: Array.from({ length: intraday }, (_, index) =>
      capacityIntradaySession(index, 1),
    ),
    importedInstruments: [
      {
        code: '600000',
        name: '浦发银行',
        market: 'SH',
        industry: '银行',
        listedDate: '1999-11-10',
        status: 'listed',
      },
    ],
    lastSessionId: 'kept',
  });
}

/** A machine whose database holds a document of `daily` and `intraday` sessions, saved by `store`. */
async function savedMachine(daily: number, intraday: number) {
  const setup = machine();
  const store = setup.open();
  await store.load();
  const document = documentOf(daily, intraday);
  await store.save(document);
  return { ...setup, store, document };
}

/** The document as a page start holds it: every session as its head. */
function headsOf(document: WholeAppState): AppState {
  return {
    ...document,
    sessions: document.sessions.map((session) => headOf('sessions', session)),
    intradaySessions: document.intradaySessions.map((session) =>
      headOf('intradaySessions', session),
    ),
  };
}

/** Every request on the stores while `work` runs, as "store key-or-method". */
async function watchRequests<T>(
  work: () => Promise<T>,
): Promise<{ result: T; puts: string[]; reads: string[] }> {
  const puts: string[] = [];
  const reads: string[] = [];
  const { put, get, getAll } = IDBObjectStore.prototype;
  vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (
    this: IDBObjectStore,
    value,
    key,
  ) {
    puts.push(`${this.name} ${String(key).split(':').slice(0, 2).join(':')}`);
    return put.call(this, value, key);
  });
  vi.spyOn(IDBObjectStore.prototype, 'get').mockImplementation(function (
    this: IDBObjectStore,
    key,
  ) {
    reads.push(`${this.name} get`);
    return get.call(this, key);
  });
  vi.spyOn(IDBObjectStore.prototype, 'getAll').mockImplementation(function (
    this: IDBObjectStore,
    ...args
  ) {
    reads.push(`${this.name} getAll`);
    return getAll.apply(this, args);
  });
  try {
    return { result: await work(), puts, reads };
  } finally {
    vi.restoreAllMocks();
  }
}

function openRaw(factory: IDBFactory | undefined): Promise<IDBDatabase> {
  return openStateDatabase(factory);
}

async function writeRaw(
  factory: IDBFactory | undefined,
  writes: [store: string, key: string, value: string | null][],
) {
  const db = await openRaw(factory);
  await new Promise<void>((resolve) => {
    const tx = db.transaction([...new Set(writes.map(([store]) => store))], 'readwrite');
    for (const [store, key, value] of writes) {
      if (value === null) tx.objectStore(store).delete(key);
      else tx.objectStore(store).put(value, key);
    }
    tx.oncomplete = () => resolve();
  });
  db.close();
}

/** Records as the earlier database layout wrote them: no heads, no clock. */
async function writeEarlierRecords(factory: IDBFactory | undefined, document: WholeAppState) {
  const { sessions, intradaySessions, ...rest } = document;
  await writeRaw(factory, [
    ...sessions.map((session): [string, string, string] => [
      sessionStore,
      session.id,
      JSON.stringify(session),
    ]),
    ...intradaySessions.map((session): [string, string, string] => [
      intradayStore,
      session.id,
      JSON.stringify(session),
    ]),
    [
      metaStore,
      'document',
      JSON.stringify({
        rest,
        sessionKeys: sessions.map((s) => s.id),
        intradayKeys: intradaySessions.map((s) => s.id),
      }),
    ],
  ]);
}

beforeEach(() => {
  vi.stubGlobal('IDBKeyRange', IDBKeyRange);
});

afterEach(() => {
  vi.restoreAllMocks();
  vi.unstubAllGlobals();
});

describe('the document in the browser database', () => {
  it('comes back after a restart as heads in order, each opened whole; a first start gets the empty document', async () => {
    const { open } = machine();
    const first = open();
    expect((await first.load()).state).toEqual(createEmptyAppState());
    const document = documentOf(4, 2);
    await first.save(document);
    const again = open();
    expect((await again.load()).state).toEqual(headsOf(document));
    expect(await again.open('sessions', document.sessions[2].id)).toEqual(document.sessions[2]);
    expect(await again.open('intradaySessions', document.intradaySessions[1].id)).toEqual(
      document.intradaySessions[1],
    );
  });

  it('reads no session record at a page start, however many are kept', async () => {
    const { open } = machine();
    const store = open();
    await store.load();
    await store.save(documentOf(6, 3));
    const { reads } = await watchRequests(() => open().load());
    expect(reads.filter((read) => !read.startsWith(`${metaStore} `))).toEqual([]);
  });

  it('writes only the changed session, its head and the clock on a step', async () => {
    const { open, store, document } = await savedMachine(5, 3);
    const stepped = {
      ...document.sessions[2],
      currentIndex: document.sessions[2].currentIndex + 1,
    };
    const next = {
      ...document,
      sessions: document.sessions.map((s, i) => (i === 2 ? stepped : s)),
    };

    const { puts } = await watchRequests(() => store.save(next));

    expect(puts.sort()).toEqual([
      `${metaStore} clock`,
      `${metaStore} heads:sessions`,
      `${sessionStore} ${stepped.id}`,
    ]);
    expect((await open().load()).state.sessions[2].currentIndex).toBe(stepped.currentIndex);
  });

  it('writes only the tail of an intraday session whose step left its bars, and reads it back whole', async () => {
    const { open, store, document } = await savedMachine(1, 2);
    const [session] = document.intradaySessions;
    const stepped = {
      ...session,
      currentBarIndex: session.currentBarIndex + 1,
      cash: session.cash - 1,
      updatedAt: '2099-01-01T00:00:00.000Z',
    };
    const { puts } = await watchRequests(() =>
      store.save({ ...document, intradaySessions: [stepped, document.intradaySessions[1]] }),
    );

    expect(puts.sort()).toEqual([
      `${metaStore} clock`,
      `${metaStore} heads:intradaySessions`,
      `${metaStore} tail:${session.id}`,
    ]);
    const again = open();
    await again.load();
    expect(await again.open('intradaySessions', session.id)).toEqual(stepped);
  });

  it('writes an intraday record whole again once its status changes', async () => {
    const { factory, store, document } = await savedMachine(0, 1);
    const [session] = document.intradaySessions;
    const stepped = {
      ...session,
      currentBarIndex: session.currentBarIndex + 1,
      updatedAt: '2099-01-01T00:00:00.000Z',
    };
    await store.save({ ...document, intradaySessions: [stepped] });
    const ended = {
      ...stepped,
      status: 'day-ended' as const,
      updatedAt: '2099-01-02T00:00:00.000Z',
    };
    await store.save({ ...document, intradaySessions: [ended] });

    const db = await openRaw(factory);
    const [record, tail] = await new Promise<unknown[]>((resolve) => {
      const tx = db.transaction([intradayStore, metaStore]);
      const requests = [
        tx.objectStore(intradayStore).get(session.id),
        tx.objectStore(metaStore).get(`tail:${session.id}`),
      ];
      tx.oncomplete = () => resolve(requests.map((request) => request.result));
    });
    db.close();
    expect(JSON.parse(String(record))).toMatchObject({
      status: 'day-ended',
      currentBarIndex: stepped.currentBarIndex,
    });
    expect(tail).toBeUndefined();
  });

  it('passes over a tail older than its record (one a build without tails wrote over)', async () => {
    const { open, factory, store, document } = await savedMachine(0, 1);
    const [session] = document.intradaySessions;
    await store.save({
      ...document,
      intradaySessions: [
        { ...session, currentBarIndex: 90, updatedAt: '2099-01-01T00:00:00.000Z' },
      ],
    });
    const rewritten = { ...session, currentBarIndex: 150, updatedAt: '2099-02-01T00:00:00.000Z' };
    await writeRaw(factory, [[intradayStore, session.id, JSON.stringify(rewritten)]]);
    const again = open();
    await again.load();
    expect(await again.open('intradaySessions', session.id)).toMatchObject({
      currentBarIndex: 150,
    });
  });

  it('saves a document as the whole truth from a store that never loaded, over records another one wrote', async () => {
    const { open } = await savedMachine(3, 1);
    const only = documentOf(0, 1);
    await open().save(only);
    expect((await open().load()).state).toEqual(headsOf(only));
  });

  it('runs saves one after another, so the last document given is the one stored', async () => {
    const { open } = machine();
    const store = open();
    await store.load();
    const base = documentOf(1, 1);
    const saves = [1, 2, 3].map((n) => store.save({ ...base, lastSessionId: `v${n}` }));
    await Promise.all(saves);
    expect((await open().load()).state.lastSessionId).toBe('v3');
  });

  it('keeps the last written records when a save fails, and the next save writes what was missed', async () => {
    const { open, store, document } = await savedMachine(2, 1);

    const moved = { ...document.intradaySessions[0], currentBarIndex: 120 };
    const failing = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementationOnce(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    await expect(store.save({ ...document, intradaySessions: [moved] })).rejects.toMatchObject({
      name: 'StateNotSavedError',
      message: '训练记录保存失败：本地存储空间不足',
    });
    failing.mockRestore();
    expect((await open().load()).state.intradaySessions[0].currentBarIndex).toBe(
      document.intradaySessions[0].currentBarIndex,
    );

    await store.save({ ...document, intradaySessions: [moved], lastSessionId: 'after' });
    const reloaded = (await open().load()).state;
    expect(reloaded.intradaySessions[0].currentBarIndex).toBe(120);
    expect(reloaded.lastSessionId).toBe('after');
  });
});

describe('every earlier layout moves over whole', () => {
  it('a local-storage document moves into the database, its copy removed only after that', async () => {
    const { open, storage, factory } = machine();
    const document = documentOf(3, 1);
    storage.setItem(KEY, JSON.stringify(document));

    let copyDuringWrite: string | null = 'unset';
    const original = IDBObjectStore.prototype.put;
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (
      this: IDBObjectStore,
      ...args
    ) {
      copyDuringWrite = storage.getItem(KEY);
      return original.apply(this, args);
    });
    const loaded = await open().load();
    vi.restoreAllMocks();

    expect(copyDuringWrite).not.toBeNull();
    expect(loaded.state).toEqual(sanitizeAppState(JSON.parse(JSON.stringify(document))));
    expect(storage.getItem(KEY)).toBeNull();
    const restarted = createAppStateStore({
      indexedDB: () => factory,
      localStorage: () => new MemoryStorage(),
    });
    const again = (await restarted.load()).state;
    expect(again).toEqual(headsOf(document));
    expect(await restarted.open('intradaySessions', document.intradaySessions[0].id)).toEqual(
      document.intradaySessions[0],
    );
  });

  it('records of the database layout without heads load whole, get their heads, and lose nothing', async () => {
    const { open, factory } = machine();
    const document = {
      ...documentOf(3, 2),
      chartSettings: { ...defaultChartSettings, indicators: ['KDJ' as const] },
      chartSettingsVersion: 2,
    };
    await writeEarlierRecords(factory, document);

    const first = open();
    expect((await first.load()).state).toEqual(document);
    await first.save(document);

    const second = open();
    const { result, reads } = await watchRequests(() => second.load());
    expect(result.state).toEqual(headsOf(document));
    expect(reads.filter((read) => !read.startsWith(`${metaStore} `))).toEqual([]);
    for (const session of document.sessions)
      expect(await second.open('sessions', session.id)).toEqual(session);
    for (const session of document.intradaySessions)
      expect(await second.open('intradaySessions', session.id)).toEqual(session);
  });

  it("the earlier layout's copy of unsaved changes beside the database is joined, never losing either", async () => {
    const { open, storage } = machine();
    const store = open();
    await store.load();
    const inDatabase = documentOf(2, 0);
    await store.save(inDatabase);
    const newer = {
      ...inDatabase.sessions[0],
      currentIndex: inDatabase.sessions[0].currentIndex + 3,
      updatedAt: '2099-01-01T00:00:00.000Z',
    };
    const onlyLocal = capacityDailySession(50, 12);
    storage.setItem(KEY, JSON.stringify({ ...inDatabase, sessions: [newer, onlyLocal] }));

    const joined = (await open().load()).state;
    expect(joined.sessions.map((s) => s.id)).toEqual([
      newer.id,
      inDatabase.sessions[1].id,
      onlyLocal.id,
    ]);
    expect(joined.sessions[0].currentIndex).toBe(newer.currentIndex);
    expect(storage.getItem(KEY)).toBeNull();
    expect((await open().load()).state.sessions).toHaveLength(3);
  });

  it('changes kept as two windows went away are both laid in at the next start', async () => {
    const { window, storage } = machine();
    const seed = await window();
    const document = documentOf(2, 1);
    seed.change(() => document);
    await seed.save();
    const a = await window();
    const b = await window();
    await a.open('sessions', document.sessions[0].id);
    const further = document.sessions[0].currentIndex + 5;
    a.change((current) =>
      upsertSession(current, {
        ...document.sessions[0],
        currentIndex: further,
        updatedAt: '2099-01-01T00:00:00.000Z',
      }),
    );
    b.change((current) =>
      setChartSettings(current, { ...defaultChartSettings, indicators: ['MACD', 'KDJ'] }),
    );
    a.store.keepBeforeLeaving(a.document);
    b.store.keepBeforeLeaving(b.document);

    const next = await window();
    expect(next.document.sessions[0].currentIndex).toBe(further);
    expect(next.document.chartSettings?.indicators).toEqual(['MACD', 'KDJ']);
    expect(next.document.intradaySessions).toHaveLength(1);
    expect(
      Object.keys(localStorage(storage)).filter((key) => key.startsWith(`${KEY}-unsaved-`)),
    ).toEqual([]);
  });

  it('a result kept as a window went away goes only with its own copy of the session', async () => {
    const { window } = machine();
    const seed = await window();
    const document = documentOf(2, 0);
    seed.change(() => document);
    await seed.save();
    const a = await window();
    const b = await window();
    const shared = document.sessions[0];
    await a.open('sessions', shared.id);
    await b.open('sessions', shared.id);
    const finish = (steps: number) => ({
      ...shared,
      currentIndex: shared.currentIndex + steps,
      status: 'completed' as const,
      updatedAt: '2099-01-01T00:00:00.000Z',
    });
    b.change((current) =>
      replaceSummary(upsertSession(current, finish(20)), summaryOf(shared, -2)),
    );
    await b.save();
    a.change((current) => replaceSummary(upsertSession(current, finish(5)), summaryOf(shared, 4)));
    a.store.keepBeforeLeaving(a.document);

    const next = (await window()).document;
    expect(next.sessions[0].currentIndex).toBe(shared.currentIndex + 20);
    expect(next.summaries.map((summary) => summary.returnRate)).toEqual([-2]);
  });

  it("a dialog's settings kept as a window went away and the other window's KDJ switch are both kept", async () => {
    const { window } = machine();
    const a = await window();
    const b = await window();
    a.change((current) =>
      mergeTrainingPreferences(current, { intraday: { trainingDays: 5, initialCash: 200_000 } }),
    );
    a.store.keepBeforeLeaving(a.document);
    b.change((current) => mergeTrainingPreferences(current, { limitUpShowKdj: true }));
    await b.save();

    expect((await window()).document.trainingPreferences).toEqual({
      intraday: { trainingDays: 5, initialCash: 200_000 },
      limitUpShowKdj: true,
    });
  });

  it('never removes a local document written after the move read its own', async () => {
    const { open, storage } = machine();
    const original = IDBObjectStore.prototype.put;
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (
      this: IDBObjectStore,
      ...args
    ) {
      storage.setItem(KEY, JSON.stringify(documentOf(1, 0)));
      return original.apply(this, args);
    });
    await open().load();
    vi.restoreAllMocks();
    expect(storage.getItem(KEY)).not.toBeNull();
    expect((await open().load()).state.sessions).toHaveLength(1);
  });

  it('keeps the local copy when the move cannot be written', async () => {
    const { open, storage } = machine();
    storage.setItem(KEY, JSON.stringify(documentOf(1, 0)));
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    const loaded = await open().load();
    expect(loaded.state.sessions).toHaveLength(1);
    expect(storage.getItem(KEY)).not.toBeNull();
  });

  /** A window whose move of a three-session local copy could not be written, and its machine. */
  async function afterUnwrittenMove() {
    const { window, storage } = machine();
    const document = documentOf(3, 0);
    storage.setItem(KEY, JSON.stringify(document));
    const failing = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    const a = await window();
    failing.mockRestore();
    return { window, storage, document, a };
  }

  it('a window whose move could not be written moves it with its next save, so the next start brings back nothing it changed since', async () => {
    const { window, storage, document, a } = await afterUnwrittenMove();
    const [first, gone, last] = document.sessions;
    a.change((current) => ({ ...deleteSession(current, gone.id), lastSessionId: first.id }));
    await a.save();
    expect(storage.getItem(KEY)).toBeNull();
    const reloaded = (await window()).document;
    expect(reloaded.sessions.map((session) => session.id)).toEqual([first.id, last.id]);
    expect(reloaded.lastSessionId).toBe(first.id);
  });

  it('a window whose move could not be written keeps what another window moved and wrote since, deletions too', async () => {
    const { window, document, a } = await afterUnwrittenMove();
    const b = await window();
    const added = capacityDailySession(60, 12);
    const [gone, ...kept] = document.sessions;
    b.change((current) => deleteSession(upsertSession(current, added), gone.id));
    await b.save();
    a.change((current) => ({ ...current, lastSessionId: 'a' }));
    await a.save();
    // What the window held whole (the session on its screen, say) stays whole.
    expect(a.document.sessions.slice(0, 2).map((session) => isHead(session))).toEqual([
      false,
      false,
    ]);
    const reloaded = (await window()).document;
    expect(reloaded.sessions.map((session) => session.id)).toEqual([
      ...kept.map((session) => session.id),
      added.id,
    ]);
    expect(reloaded.lastSessionId).toBe('a');
  });

  it('keeps an unreadable document aside and starts empty', async () => {
    const { open, storage } = machine();
    storage.setItem(KEY, '{"sessions":[{"id":');
    const loaded = await open().load();
    expect(loaded).toEqual({ state: createEmptyAppState(), keptAsideAs: BACKUP });
    expect(storage.getItem(BACKUP)).toBe('{"sessions":[{"id":');
    expect(storage.getItem(KEY)).toBeNull();
  });
});

function localStorage(storage: MemoryStorage): Record<string, string | null> {
  return Object.fromEntries(
    Array.from({ length: storage.length }, (_, index) => storage.key(index) ?? '').map((key) => [
      key,
      storage.getItem(key),
    ]),
  );
}

function summaryOf(session: TrainingSession, returnRate: number): TrainingSummary {
  return {
    sessionId: session.id,
    instrumentCode: session.instrumentCode,
    startDate: '2024-01-02',
    endDate: '2024-03-04',
    initialCash: 1_000_000,
    finalEquity: 1_000_000 * (1 + returnRate / 100),
    returnRate,
    maxDrawdown: 1,
    winRate: 50,
    tradeCount: 2,
    completedAt: '2099-01-01T00:00:00.000Z',
  };
}

describe('two windows of one profile', () => {
  async function twoWindows(notices = false) {
    const setup = machine();
    const seed = await setup.window();
    const document = documentOf(3, 1);
    seed.change(() => document);
    await seed.save();
    const a = await setup.window(notices);
    const b = await setup.window(notices);
    return { ...setup, document, a, b };
  }

  it('each finishing a training keeps both results, and the stale one sees the other first', async () => {
    const { a, b, document, window } = await twoWindows();
    const [first, second] = document.sessions;
    for (const [win, session, rate] of [
      [a, first, 4],
      [b, second, -2],
    ] as const) {
      await win.open('sessions', session.id);
      const finished = {
        ...session,
        status: 'completed' as const,
        updatedAt: '2099-01-01T00:00:00.000Z',
      };
      win.change((current) =>
        replaceSummary(upsertSession(current, finished), summaryOf(session, rate)),
      );
      await win.save();
    }
    expect(b.document.summaries.map((summary) => summary.sessionId)).toEqual([first.id, second.id]);
    const reloaded = await window();
    expect(
      reloaded.document.summaries.map((summary) => [summary.sessionId, summary.returnRate]),
    ).toEqual([
      [first.id, 4],
      [second.id, -2],
    ]);
    expect(reloaded.document.sessions.slice(0, 2).map((session) => session.status)).toEqual([
      'completed',
      'completed',
    ]);
  });

  it.each([
    ['the one that writes second came less far', 20, 5, -2],
    ['the one that writes second came further', 5, 20, 4],
  ])(
    'the result of a session finished in both windows is the one of the copy kept: %s',
    async (_case, firstSteps, secondSteps, keptRate) => {
      const { a, b, document, window } = await twoWindows();
      const shared = document.sessions[0];
      await a.open('sessions', shared.id);
      await b.open('sessions', shared.id);
      for (const [win, steps, rate] of [
        [b, firstSteps, -2],
        [a, secondSteps, 4],
      ] as const) {
        const finished = {
          ...shared,
          currentIndex: shared.currentIndex + steps,
          status: 'completed' as const,
          updatedAt: '2099-01-01T00:00:00.000Z',
        };
        win.change((current) =>
          replaceSummary(upsertSession(current, finished), summaryOf(shared, rate)),
        );
        await win.save();
      }
      const reloaded = (await window()).document;
      expect(reloaded.sessions[0].currentIndex).toBe(shared.currentIndex + 20);
      expect(reloaded.summaries.map((summary) => summary.returnRate)).toEqual([keptRate]);
    },
  );

  it('a session deleted in one window stays deleted when the other steps it, and after every copy is laid in', async () => {
    const { a, b, document, window } = await twoWindows();
    const doomed = document.sessions[1];
    await b.open('sessions', doomed.id);
    a.change((current) => deleteSession(current, doomed.id));
    await a.save();
    b.change((current) =>
      upsertSession(current, {
        ...doomed,
        currentIndex: doomed.currentIndex + 1,
        updatedAt: '2099-01-01T00:00:00.000Z',
      }),
    );
    b.store.keepBeforeLeaving(b.document);
    await b.save();
    expect(b.document.sessions.map((session) => session.id)).not.toContain(doomed.id);
    const reloaded = await window();
    expect(reloaded.document.sessions.map((session) => session.id)).toEqual([
      document.sessions[0].id,
      document.sessions[2].id,
    ]);
  });

  it('a result the other window wrote for a session deleted here goes with the session', async () => {
    const { a, b, document, window } = await twoWindows();
    const doomed = document.sessions[1];
    await b.open('sessions', doomed.id);
    b.change((current) =>
      replaceSummary(
        upsertSession(current, {
          ...doomed,
          status: 'completed',
          updatedAt: '2099-01-01T00:00:00.000Z',
        }),
        summaryOf(doomed, 9),
      ),
    );
    await b.save();
    a.change((current) => deleteSession(current, doomed.id));
    await a.save();
    for (const win of [a, await window()])
      expect(win.document.summaries.map((summary) => summary.sessionId)).not.toContain(doomed.id);
  });

  it("remembered dialog settings of one window and the other's KDJ switch are both kept", async () => {
    const { a, b, window } = await twoWindows();
    a.change((current) =>
      mergeTrainingPreferences(current, { intraday: { trainingDays: 5, initialCash: 200_000 } }),
    );
    await a.save();
    b.change((current) => mergeTrainingPreferences(current, { limitUpShowKdj: true }));
    await b.save();
    for (const win of [b, await window()])
      expect(win.document.trainingPreferences).toEqual({
        intraday: { trainingDays: 5, initialCash: 200_000 },
        limitUpShowKdj: true,
      });
  });

  it("new chart settings in one window are not replaced by the other's stale ones", async () => {
    const { a, b, document, window } = await twoWindows();
    a.change((current) =>
      setChartSettings(current, { ...defaultChartSettings, indicators: ['KDJ'] }),
    );
    await a.save();
    b.change((current) => ({ ...current, lastSessionId: document.sessions[2].id }));
    await b.save();
    const reloaded = await window();
    expect(reloaded.document.chartSettings?.indicators).toEqual(['KDJ']);
    expect(reloaded.document.lastSessionId).toBe(document.sessions[2].id);
  });

  it('takes the other window’s setting also where the stored document was repaired as it loaded', async () => {
    const { window, factory } = machine();
    // As an earlier build wrote a fresh document: no colours, no layout versions.
    await writeEarlierRecords(factory, {
      ...createEmptyAppState(),
      sessions: [capacityDailySession(1, 12)],
    } as WholeAppState);
    const a = await window();
    const b = await window();
    a.change((current) =>
      setChartSettings(current, { ...defaultChartSettings, indicators: ['KDJ'] }),
    );
    await a.save();
    b.change((current) => ({ ...current, lastSessionId: 'b' }));
    await b.save();
    const reloaded = await window();
    expect(reloaded.document.chartSettings?.indicators).toEqual(['KDJ']);
    expect(reloaded.document.lastSessionId).toBe('b');
  });

  it("an older position never overwrites the other window's later progress", async () => {
    const { a, b, document, window } = await twoWindows();
    const session = document.intradaySessions[0];
    await a.open('intradaySessions', session.id);
    await b.open('intradaySessions', session.id);
    a.change((current) => ({
      ...current,
      intradaySessions: [
        { ...session, currentBarIndex: 200, updatedAt: '2099-01-01T00:00:00.000Z' },
      ],
    }));
    await a.save();
    b.change((current) => ({
      ...current,
      intradaySessions: [
        {
          ...session,
          currentBarIndex: session.currentBarIndex + 1,
          updatedAt: '2099-01-02T00:00:00.000Z',
        },
      ],
    }));
    await b.save();
    expect(b.document.intradaySessions[0].currentBarIndex).toBe(200);
    expect((await window()).document.intradaySessions[0].currentBarIndex).toBe(200);
  });

  it("lays the other window's writes into a document handed in whole, too", async () => {
    const { open, window, document } = await twoWindows();
    const a = open();
    const b = open();
    const loadedA = (await a.load()).state;
    const loadedB = (await b.load()).state;
    const [first] = document.sessions;
    await a.save(replaceSummary(loadedA, summaryOf(first, 7)));
    await b.save(
      setChartSettings(loadedB, { ...defaultChartSettings, indicators: ['MACD', 'KDJ'] }),
    );
    const reloaded = (await window()).document;
    expect(reloaded.summaries.map((summary) => summary.returnRate)).toEqual([7]);
    expect(reloaded.chartSettings?.indicators).toEqual(['MACD', 'KDJ']);
  });

  it("hears the other window's writes by its notice, and by looking when no notice comes", async () => {
    for (const notices of [true, false]) {
      const { a, b, document } = await twoWindows(notices);
      a.change((current) => deleteSession(current, document.sessions[0].id));
      await a.save();
      if (notices) await vi.waitFor(() => expect(b.document.sessions).toHaveLength(2));
      else {
        expect(b.document.sessions).toHaveLength(3);
        await b.store.refresh();
        expect(b.document.sessions).toHaveLength(2);
      }
    }
  });
});

describe('under trouble', () => {
  it('shows the sessions at once, with the warning, when only the document record is missing', async () => {
    const { open, factory, warn, document } = await savedMachine(3, 2);
    await writeRaw(factory, [[metaStore, 'document', null]]);

    const loaded = (await open().load()).state;
    expect(warn).toHaveBeenCalledWith('读取本地状态失败', expect.anything());
    expect(loaded.sessions.map((s) => s.id)).toEqual(document.sessions.map((s) => s.id));
    expect(loaded.intradaySessions.map((s) => s.id)).toEqual(
      document.intradaySessions.map((s) => s.id),
    );
    expect((await open().load()).state.sessions).toHaveLength(3);
  });

  it('opens the database again when it was deleted under the running page, and saves the document again', async () => {
    const { open, factory, store, document } = await savedMachine(2, 1);
    await new Promise<void>((resolve) => {
      const request = factory?.deleteDatabase('kobrel-state');
      if (request) request.onsuccess = () => resolve();
    });

    const later = { ...document, lastSessionId: 'after the deletion' };
    await store.save(later);
    const restarted = open();
    expect((await restarted.load()).state).toEqual(headsOf(later));
    expect(await restarted.open('sessions', document.sessions[1].id)).toEqual(document.sessions[1]);
  });

  it.each([
    [
      'a full disk',
      new DOMException('quota', 'QuotaExceededError'),
      '训练记录保存失败：本地存储空间不足',
    ],
    [
      'another failure, by its name',
      new DOMException('gone', 'UnknownError'),
      '训练记录保存失败：本机数据库写入出错（UnknownError）',
    ],
  ])('names the real cause of a refusal: %s', async (_name, error, message) => {
    const { open } = machine();
    const store = open();
    await store.load();
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
      throw error;
    });
    await expect(store.save(documentOf(1, 0))).rejects.toMatchObject({
      name: 'StateNotSavedError',
      message,
    });
  });

  it('names the cause when one write of the transaction fails, not the transaction failing', async () => {
    const { open } = machine();
    const store = open();
    await store.load();
    await store.save(documentOf(1, 0));
    // A write refused on its own (as a full disk may refuse one), before the transaction aborts.
    const put = IDBObjectStore.prototype.put;
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (
      this: IDBObjectStore,
      value: unknown,
      key?: IDBValidKey,
    ) {
      if (this.name !== 'sessions') return put.call(this, value, key);
      const request = put.call(this, value, key);
      this.add(value, key);
      return request;
    });
    await expect(store.save(documentOf(2, 0))).rejects.toMatchObject({
      name: 'StateNotSavedError',
      message: '训练记录保存失败：本机数据库写入出错（ConstraintError）',
    });
  });

  it('says so when the database cannot be opened again', async () => {
    const { open, factory } = machine();
    const store = open();
    await store.load();
    await new Promise<void>((resolve) => {
      const request = factory?.deleteDatabase('kobrel-state');
      if (request) request.onsuccess = () => resolve();
    });
    vi.spyOn(factory as IDBFactory, 'open').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    await expect(store.save(documentOf(1, 0))).rejects.toThrow(
      '训练记录保存失败：本机数据库已被关闭，且无法重新打开',
    );
  });
});

describe('without a usable database', () => {
  it('keeps the whole document in local storage and says so when it is full', async () => {
    const storage = new MemoryStorage(4000);
    const { open, warn } = machine({ indexedDB: null, storage });
    const store = open();
    await store.load();
    expect(warn).toHaveBeenCalled();
    await store.save({ ...createEmptyAppState(), lastSessionId: 'small' });
    expect(JSON.parse(storage.getItem(KEY) ?? '{}').lastSessionId).toBe('small');
    await expect(store.save(documentOf(1, 1))).rejects.toThrow(localOnlyNotSavedMessage);
    expect(JSON.parse(storage.getItem(KEY) ?? '{}').lastSessionId).toBe('small');
  });

  it('falls back when opening fails', async () => {
    const factory = new IDBFactory();
    vi.spyOn(factory, 'open').mockImplementation(() => {
      throw new DOMException('denied', 'SecurityError');
    });
    const { open, storage } = machine({ indexedDB: factory });
    const store = open();
    await store.load();
    await store.save({ ...createEmptyAppState(), lastSessionId: 'local' });
    expect(storage.getItem(KEY)).toContain('"lastSessionId":"local"');
  });

  it('a start without the database, where nothing was changed, costs the records nothing at the next start', async () => {
    const { factory, open } = machine();
    const first = open();
    await first.load();
    const document = setThemeSettings(documentOf(2, 1), {
      ...defaultThemeSettings,
      upColor: '#123456',
    });
    await first.save(document);
    const refusing = vi.spyOn(factory as IDBFactory, 'open').mockImplementation(() => {
      throw new DOMException('busy', 'UnknownError');
    });
    const without = open();
    // The root writes what it loaded at once.
    await without.save((await without.load()).state);
    refusing.mockRestore();

    const again = (await open().load()).state;
    expect(again.themeSettings?.upColor).toBe('#123456');
    expect(again.importedInstruments).toEqual(document.importedInstruments);
    expect(again.sessions).toHaveLength(2);
    expect(again.lastSessionId).toBe('kept');
  });
});

describe('clearing', () => {
  it('deletes the database and refuses every later save', async () => {
    const { open } = machine();
    const store = open();
    await store.load();
    await store.save(documentOf(2, 1));
    await store.clear();
    await expect(store.save(documentOf(1, 0))).rejects.toMatchObject({
      name: 'StateNotSavedError',
    });
    const restarted = open();
    expect((await restarted.load()).state).toEqual(createEmptyAppState());
  });

  it('a save under way as the reset begins writes nothing into a database made after it', async () => {
    const { open } = machine();
    const store = open();
    await store.load();
    await store.save(documentOf(1, 0));
    // The reset begins just as the save asks the database for its transaction.
    let clearing: Promise<void> | undefined;
    const transaction = IDBDatabase.prototype.transaction;
    vi.spyOn(IDBDatabase.prototype, 'transaction').mockImplementation(function (
      this: IDBDatabase,
      ...args: Parameters<IDBDatabase['transaction']>
    ) {
      clearing ??= store.clear();
      return transaction.apply(this, args);
    });
    await expect(store.save(documentOf(3, 1))).rejects.toMatchObject({
      name: 'StateNotSavedError',
    });
    await clearing;
    vi.restoreAllMocks();
    expect((await open().load()).state).toEqual(createEmptyAppState());
  });

  it("a window open through another window's reset writes back the sessions it holds whole, each with its result only", async () => {
    const { window } = machine();
    const seed = await window();
    const document = documentOf(3, 0);
    const [first, kept, last] = document.sessions;
    seed.change(() =>
      [first, kept, last].reduce(
        (current, session, index) => replaceSummary(current, summaryOf(session, index)),
        document as AppState,
      ),
    );
    await seed.save();
    const other = await window();
    await other.open('sessions', kept.id);
    const resetting = await window();

    await resetting.store.clear();
    other.change((current) =>
      upsertSession(current, { ...kept, currentIndex: kept.currentIndex + 1 }),
    );
    await other.save();

    for (const seen of [other.document, (await window()).document]) {
      expect(seen.sessions.map((session) => session.id)).toEqual([kept.id]);
      expect(seen.summaries.map((summary) => summary.sessionId)).toEqual([kept.id]);
    }
  });
});

describe('records that cannot be read', () => {
  it('an unreadable document record costs the settings, not the sessions, and is kept aside', async () => {
    const { open, factory, storage, warn } = machine();
    const store = open();
    await store.load();
    const document = { ...documentOf(3, 1), chartSettingsVersion: 2 };
    await store.save(document);
    await writeRaw(factory, [[metaStore, 'document', '{"rest":']]);

    const loaded = await open().load();
    expect(warn).toHaveBeenCalledWith('读取本地状态失败', '{"rest":');
    expect(loaded.keptAsideAs).toBe(`${BACKUP}-document`);
    expect(storage.getItem(`${BACKUP}-document`)).toBe('{"rest":');
    expect(loaded.state.sessions.map((s) => s.id).sort()).toEqual(
      document.sessions.map((s) => s.id).sort(),
    );
    expect(loaded.state.intradaySessions).toHaveLength(1);
  });

  it.each([
    ['no list', null],
    ['a list of other things than keys', [5]],
  ])(
    'a document record whose order of the sessions is %s keeps the sessions and the settings',
    async (_name, damagedKeys) => {
      const { open, factory, document } = await savedMachine(2, 1);
      const db = await openRaw(factory);
      const stored = await new Promise<string>((resolve) => {
        const request = db.transaction(metaStore).objectStore(metaStore).get('document');
        request.onsuccess = () => resolve(String(request.result));
      });
      db.close();
      await writeRaw(factory, [
        [
          metaStore,
          'document',
          JSON.stringify({ ...JSON.parse(stored), sessionKeys: damagedKeys }),
        ],
      ]);

      const next = open();
      const loaded = (await next.load()).state;
      expect(loaded.sessions.map((s) => s.id).sort()).toEqual(
        document.sessions.map((s) => s.id).sort(),
      );
      expect(loaded.intradaySessions).toHaveLength(1);
      expect(loaded.lastSessionId).toBe('kept');
      await next.save({ ...loaded, lastSessionId: 'changed' });
      expect((await open().load()).state.sessions).toHaveLength(2);
    },
  );

  it('an unreadable session record is left out and left alone, however often the document is saved', async () => {
    const { open, factory, document } = await savedMachine(2, 0);
    await writeRaw(factory, [[sessionStore, 'broken', '{"id":"broken",']]);

    const next = open();
    const loaded = (await next.load()).state;
    expect(loaded.sessions.map((s) => s.id)).toEqual(document.sessions.map((s) => s.id));
    await next.save({ ...loaded, lastSessionId: 'changed' });
    await next.save({ ...loaded, sessions: loaded.sessions.slice(1) });

    const db = await openRaw(factory);
    const keys = await new Promise<IDBValidKey[]>((resolve) => {
      const request = db.transaction('sessions').objectStore('sessions').getAllKeys();
      request.onsuccess = () => resolve(request.result);
    });
    db.close();
    expect(keys).toContain('broken');
    expect(keys).not.toContain(document.sessions[0].id);
  });
});

describe('a copy of unsaved changes that is not one this build wrote', () => {
  it.each([
    ['summaries that are no list', { rest: { summaries: 5 }, base: {} }],
    ['summaries that are no records', { rest: { summaries: [null] }, base: {} }],
    ['earlier summaries that are no list', { rest: {}, base: { summaries: 'x' } }],
  ])('costs nothing of the database at the next start: %s', async (_name, damaged) => {
    const { open, storage, document } = await savedMachine(2, 1);
    const further = {
      ...document.sessions[0],
      currentIndex: document.sessions[0].currentIndex + 2,
      updatedAt: '2099-01-01T00:00:00.000Z',
    };
    storage.setItem(
      `${KEY}-unsaved-gone`,
      JSON.stringify({ fields: ['summaries'], sessions: [further], ...damaged }),
    );

    const loaded = (await open().load()).state;
    expect(loaded.sessions.map((session) => session.currentIndex)).toEqual([
      further.currentIndex,
      document.sessions[1].currentIndex,
    ]);
    expect(loaded.intradaySessions).toHaveLength(1);
    expect(storage.getItem(`${KEY}-unsaved-gone`)).toBeNull();
  });
});
