import { describe, expect, it, vi } from 'vitest';
import { createEmptyAppState } from '../document/app-state';
import type { AppState } from '../document/app-state';
import { MemoryStorage } from '../../testing/memory-storage';
import { createLocalStateStore } from './local-state-store';

const KEY = 'marvane-state-v1';
const BACKUP = 'marvane-state-v1-unreadable';

function setup(storage: Storage | undefined = new MemoryStorage()) {
  const warn = vi.fn();
  const store = createLocalStateStore({
    storage: () => storage,
    warn,
    now: () => 1_700_000_000_000,
  });
  return { store, warn, storage };
}

function documentWithSession(id: string): AppState {
  return { ...createEmptyAppState(), lastSessionId: id };
}

describe('loading the state', () => {
  it('answers the empty document without versions when nothing is stored', async () => {
    const { store, storage } = setup();
    const { state } = await store.load();
    expect(state).toEqual(createEmptyAppState());
    await store.save(state);
    expect(JSON.parse(storage?.getItem(KEY) ?? '')).toEqual({
      sessions: [],
      summaries: [],
      intradaySessions: [],
      importedInstruments: [],
      importedBars: {},
    });
  });

  it('sanitises a stored document', async () => {
    const { store, storage } = setup();
    storage?.setItem(KEY, JSON.stringify({ chartSettings: { indicators: ['MACD', 'KDJ'] } }));
    const { state } = await store.load();
    expect(state.chartSettings?.indicators).toEqual(['MACD']);
    expect(state.chartSettingsVersion).toBe(2);
  });

  it.each([
    ['a text cut off after its first character', '{'],
    ['JSON that is not an object', '[1,2,3]'],
    ['JSON null', 'null'],
  ])('keeps %s aside, warns and answers the empty document', async (_name, text) => {
    const { store, storage, warn } = setup();
    storage?.setItem(KEY, text);
    const loaded = await store.load();
    expect(loaded).toEqual({ state: createEmptyAppState(), keptAsideAs: BACKUP });
    expect(warn).toHaveBeenCalledWith('读取本地状态失败', expect.anything());
    expect(storage?.getItem(BACKUP)).toBe(text);

    await store.save(documentWithSession('new'));
    expect(storage?.getItem(BACKUP)).toBe(text);
  });

  it('does not overwrite an earlier backup of a different text', async () => {
    const { store, storage } = setup();
    storage?.setItem(BACKUP, '{"older":');
    storage?.setItem(KEY, '{"newer":');
    const loaded = await store.load();
    expect(loaded.keptAsideAs).toBe(`${BACKUP}-1700000000000`);
    expect(storage?.getItem(BACKUP)).toBe('{"older":');
    expect(storage?.getItem(`${BACKUP}-1700000000000`)).toBe('{"newer":');
  });

  it('refuses to save over an unreadable document it could not keep aside', async () => {
    const unreadable = `{"sessions":[${'x'.repeat(60)}`;
    const storage = new MemoryStorage(KEY.length + unreadable.length + 20);
    storage.setItem(KEY, unreadable);
    const { store } = setup(storage);
    expect((await store.load()).keptAsideAs).toBeUndefined();

    await expect(store.save(createEmptyAppState())).rejects.toThrow('无法备份损坏的本地记录');
    expect(storage.getItem(KEY)).toBe(unreadable);
  });

  it('answers the empty document when storage cannot be read', async () => {
    const broken = new MemoryStorage();
    broken.getItem = () => {
      throw new DOMException('denied', 'SecurityError');
    };
    const { store, warn } = setup(broken);
    await expect(store.load()).resolves.toEqual({ state: createEmptyAppState() });
    expect(warn).toHaveBeenCalledOnce();
  });

  it.each([
    ['still cannot be read: the save is refused', 'always', { [KEY]: '{"sessions":[1]}' }],
    [
      'can be read again: the stored text is kept aside first',
      'once',
      { [KEY]: JSON.stringify(documentWithSession('new')), [BACKUP]: '{"sessions":[1]}' },
    ],
  ])('after a failed read, when storage %s', async (_name, failing, expected) => {
    const storage = new MemoryStorage();
    storage.setItem(KEY, '{"sessions":[1]}');
    const read = storage.getItem.bind(storage);
    let failures = failing === 'always' ? Number.POSITIVE_INFINITY : 1;
    storage.getItem = (key: string) => {
      if (failures > 0) {
        failures -= 1;
        throw new DOMException('busy', 'InvalidStateError');
      }
      return read(key);
    };
    const { store } = setup(storage);
    await store.load();

    const saving = store.save(documentWithSession('new'));
    if (failing === 'always')
      await expect(saving).rejects.toMatchObject({ name: 'StateNotSavedError' });
    else await saving;
    expect(
      Object.fromEntries(
        [KEY, BACKUP].flatMap((key) => (read(key) === null ? [] : [[key, read(key)]])),
      ),
    ).toEqual(expected);
  });
});

describe('saving the state', () => {
  it('writes the whole document, absent fields left out, unknown fields kept', async () => {
    const { store, storage } = setup();
    storage?.setItem(KEY, JSON.stringify({ futureField: 1, lastSessionId: 'a' }));
    const { state } = await store.load();
    await store.save({ ...state, lastSessionId: undefined });
    const written = JSON.parse(storage?.getItem(KEY) ?? '');
    expect(written.futureField).toBe(1);
    expect('lastSessionId' in written).toBe(false);
  });

  it('rejects a write over the quota and leaves the previous document intact', async () => {
    const previous = JSON.stringify(documentWithSession('old'));
    const storage = new MemoryStorage(KEY.length + previous.length + 10);
    storage.setItem(KEY, previous);
    const { store } = setup(storage);
    const large = {
      ...documentWithSession('new'),
      importedBars: { '600000': [] },
      padding: 'x'.repeat(100),
    };
    await expect(store.save(large)).rejects.toMatchObject({ name: 'StateNotSavedError' });
    expect(storage.getItem(KEY)).toBe(previous);
  });

  it('rejects when there is no storage at all', async () => {
    const store = createLocalStateStore({ storage: () => undefined, warn: vi.fn() });
    await expect(store.save(createEmptyAppState())).rejects.toThrow('训练记录保存失败');
  });
});
