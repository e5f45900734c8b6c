import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { afterEach, describe, expect, it, vi } from 'vitest';
import { capacityDailySession, capacityIntradaySession } from '../testing/capacity-document';
import { MemoryStorage } from '../testing/memory-storage';
import type { AppState } from './app-state';
import { createEmptyAppState } from './app-state';
import { sanitizeAppState } from './sanitize-app-state';
import { intradayStore, sessionStore } from './state-database';
import { createAppStateStore, localOnlyNotSavedMessage } from './state-store';

const KEY = 'marvane-state-v1';
const BACKUP = 'marvane-state-v1-unreadable';

function machine(options: { indexedDB?: IDBFactory | null; storage?: MemoryStorage } = {}) {
  const factory = options.indexedDB === null ? undefined : (options.indexedDB ?? new IDBFactory());
  const storage = options.storage ?? new MemoryStorage();
  const warn = vi.fn();
  const open = () => createAppStateStore({ indexedDB: () => factory, localStorage: () => storage, warn });
  return { factory, storage, warn, open };
}

function documentOf(daily: number, intraday: number): AppState {
  return sanitizeAppState({
    ...createEmptyAppState(),
    sessions: Array.from({ length: daily }, (_, index) => capacityDailySession(index, 12)),
    intradaySessions: Array.from({ length: intraday }, (_, index) => capacityIntradaySession(index, 1)),
    importedInstruments: [{ code: '600000', name: '浦发银行', market: 'SH', industry: '银行', listedDate: '1999-11-10', status: 'listed' }],
    lastSessionId: 'kept',
  });
}

/** Every `put` on the session stores, by store name. */
function countPuts() {
  const puts: string[] = [];
  const original = IDBObjectStore.prototype.put;
  const spy = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, ...args) {
    puts.push(this.name);
    return original.apply(this, args);
  });
  return { puts, restore: () => spy.mockRestore() };
}

afterEach(() => vi.restoreAllMocks());

describe('the document in the browser database', () => {
  it('comes back whole after a restart, in order, and a first start gets the empty document', async () => {
    const { open } = machine();
    const first = open();
    expect((await first.load()).state).toEqual(createEmptyAppState());
    const document = documentOf(4, 2);
    await first.save(document);
    expect((await open().load()).state).toEqual(document);
  });

  it('writes only the changed session on a step', async () => {
    const { open } = machine();
    const store = open();
    await store.load();
    const document = documentOf(5, 3);
    await store.save(document);
    const stepped = { ...document.sessions[2], currentIndex: document.sessions[2].currentIndex + 1 };
    const next = { ...document, sessions: document.sessions.map((s, i) => (i === 2 ? stepped : s)) };

    const { puts, restore } = countPuts();
    await store.save(next);
    restore();

    expect(puts).toEqual([sessionStore]);
    expect((await open().load()).state.sessions[2].currentIndex).toBe(stepped.currentIndex);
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
    const { open } = machine();
    const store = open();
    await store.load();
    const document = documentOf(2, 1);
    await store.save(document);

    const moved = { ...document.intradaySessions[0], currentBarIndex: 120 };
    const failing = vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementationOnce(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    await expect(store.save({ ...document, intradaySessions: [moved] })).rejects.toMatchObject({
      name: 'StateNotSavedError',
      message: '训练记录保存失败：本地存储空间不足',
    });
    failing.mockRestore();
    expect((await open().load()).state.intradaySessions[0].currentBarIndex).toBe(document.intradaySessions[0].currentBarIndex);

    await store.save({ ...document, intradaySessions: [moved], lastSessionId: 'after' });
    const reloaded = (await open().load()).state;
    expect(reloaded.intradaySessions[0].currentBarIndex).toBe(120);
    expect(reloaded.lastSessionId).toBe('after');
  });
});

describe('moving the document of the earlier layout', () => {
  it('moves a local-storage document into the database and removes its copy only after that', async () => {
    const { open, storage, factory } = machine();
    const document = documentOf(3, 1);
    storage.setItem(KEY, JSON.stringify(document));

    let copyDuringWrite: string | null = 'unset';
    const original = IDBObjectStore.prototype.put;
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, ...args) {
      copyDuringWrite = storage.getItem(KEY);
      return original.apply(this, args);
    });
    const loaded = await open().load();
    vi.restoreAllMocks();

    expect(copyDuringWrite).not.toBeNull();
    expect(loaded.state).toEqual(sanitizeAppState(JSON.parse(JSON.stringify(document))));
    expect(storage.getItem(KEY)).toBeNull();
    const restarted = createAppStateStore({ indexedDB: () => factory, localStorage: () => new MemoryStorage() });
    expect((await restarted.load()).state.sessions.map((s) => s.id)).toEqual(document.sessions.map((s) => s.id));
  });

  it('never removes a local document written after the move read its own', async () => {
    const { open, storage } = machine();
    const original = IDBObjectStore.prototype.put;
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(function (this: IDBObjectStore, ...args) {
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

  it('keeps an unreadable document aside and starts empty', async () => {
    const { open, storage } = machine();
    storage.setItem(KEY, '{"sessions":[{"id":');
    const loaded = await open().load();
    expect(loaded).toEqual({ state: createEmptyAppState(), keptAsideAs: BACKUP });
    expect(storage.getItem(BACKUP)).toBe('{"sessions":[{"id":');
    expect(storage.getItem(KEY)).toBeNull();
  });

  it('joins a local copy found beside the database instead of losing either', async () => {
    const { open, storage } = machine();
    const store = open();
    await store.load();
    const inDatabase = documentOf(2, 0);
    await store.save(inDatabase);
    const newer = { ...inDatabase.sessions[0], currentIndex: inDatabase.sessions[0].currentIndex + 3, updatedAt: '2099-01-01T00:00:00.000Z' };
    const onlyLocal = capacityDailySession(50, 12);
    storage.setItem(KEY, JSON.stringify({ ...inDatabase, sessions: [newer, onlyLocal] }));

    const joined = (await open().load()).state;
    expect(joined.sessions.map((s) => s.id)).toEqual([newer.id, inDatabase.sessions[1].id, onlyLocal.id]);
    expect(joined.sessions[0].currentIndex).toBe(newer.currentIndex);
    expect(storage.getItem(KEY)).toBeNull();
    expect((await open().load()).state.sessions).toHaveLength(3);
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
});

describe('clearing', () => {
  it('deletes the database and refuses every later save', async () => {
    const { open } = machine();
    const store = open();
    await store.load();
    await store.save(documentOf(2, 1));
    await store.clear();
    await expect(store.save(documentOf(1, 0))).rejects.toMatchObject({ name: 'StateNotSavedError' });
    const restarted = open();
    expect((await restarted.load()).state).toEqual(createEmptyAppState());
  });
});

describe('database layout', () => {
  it('keeps one record per session in its own store', async () => {
    const { open, factory } = machine();
    const store = open();
    await store.load();
    const document = documentOf(3, 2);
    await store.save(document);
    const db = await new Promise<IDBDatabase>((resolve) => {
      const request = factory?.open('kobrel-state');
      if (request) request.onsuccess = () => resolve(request.result);
    });
    const count = (name: string) =>
      new Promise<number>((resolve) => {
        const request = db.transaction(name).objectStore(name).count();
        request.onsuccess = () => resolve(request.result);
      });
    expect([await count(sessionStore), await count(intradayStore)]).toEqual([3, 2]);
    db.close();
  });
});

describe('records that cannot be read', () => {
  async function writeRaw(factory: IDBFactory | undefined, store: string, key: string, value: string) {
    const db = await new Promise<IDBDatabase>((resolve) => {
      const request = factory?.open('kobrel-state');
      if (request) request.onsuccess = () => resolve(request.result);
    });
    await new Promise<void>((resolve) => {
      const tx = db.transaction(store, 'readwrite');
      tx.objectStore(store).put(value, key);
      tx.oncomplete = () => resolve();
    });
    db.close();
  }

  it('an unreadable document record costs the settings, not the sessions, and is kept aside', async () => {
    const { open, factory, storage, warn } = machine();
    const store = open();
    await store.load();
    const document = { ...documentOf(3, 1), chartSettingsVersion: 2 };
    await store.save(document);
    await writeRaw(factory, 'document', 'document', '{"rest":');

    const loaded = await open().load();
    expect(warn).toHaveBeenCalledWith('读取本地状态失败', '{"rest":');
    expect(loaded.keptAsideAs).toBe(`${BACKUP}-document`);
    expect(storage.getItem(`${BACKUP}-document`)).toBe('{"rest":');
    expect(loaded.state.sessions.map((s) => s.id).sort()).toEqual(document.sessions.map((s) => s.id).sort());
    expect(loaded.state.intradaySessions).toHaveLength(1);
  });

  it('an unreadable session record is left out and left alone, however often the document is saved', async () => {
    const { open, factory } = machine();
    const store = open();
    await store.load();
    const document = documentOf(2, 0);
    await store.save(document);
    await writeRaw(factory, 'sessions', 'broken', '{"id":"broken",');

    const next = open();
    const loaded = (await next.load()).state;
    expect(loaded.sessions.map((s) => s.id)).toEqual(document.sessions.map((s) => s.id));
    await next.save({ ...loaded, lastSessionId: 'changed' });
    await next.save({ ...loaded, sessions: loaded.sessions.slice(1) });

    const db = await new Promise<IDBDatabase>((resolve) => {
      const request = factory?.open('kobrel-state');
      if (request) request.onsuccess = () => resolve(request.result);
    });
    const keys = await new Promise<IDBValidKey[]>((resolve) => {
      const request = db.transaction('sessions').objectStore('sessions').getAllKeys();
      request.onsuccess = () => resolve(request.result);
    });
    db.close();
    expect(keys).toContain('broken');
    expect(keys).not.toContain(document.sessions[0].id);
  });
});
