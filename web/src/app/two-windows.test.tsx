// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { IDBFactory, IDBKeyRange } from 'fake-indexeddb';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Account } from '../api/service-types';
import { saveSession } from '../api/session-store';
import type { EngineEnv } from '../engine/engine-env';
import type { IntradaySession } from '../engine/intraday-types';
import type { Bar } from '../market/market-types';
import { createEmptyAppState } from '../state/document/app-state';
import { headOf, type StoredIntradaySession } from '../state/document/session-heads';
import { createAppStateStore } from '../state/storage/app-state-store';
import { bar, flatMinuteDay } from '../testing/bar-factory';
import { FIXED_NOW } from '../testing/fixed-env';
import { intradayFixture } from '../testing/intraday.fixtures';
import { MemoryStorage } from '../testing/memory-storage';
import { useAccount } from './use-account';
import { useAppDocument, type DocumentStorage } from './use-app-document';
import { useMarket } from './use-market';
import { useRootData } from './use-root-data';
import { useTrainingOperations } from './use-training-operations';
import { useTrainingSelection } from './use-training-selection';
import { useTrainingStarters } from './use-training-starters';

function deferred<T>() {
  let resolve!: (value: T) => void;
  const promise = new Promise<T>((res) => (resolve = res));
  return { promise, resolve };
}

/** One profile: the windows share its database and its local storage. */
function profile() {
  const factory = new IDBFactory();
  const storage = new MemoryStorage();
  let windows = 0;
  // One clock for the machine, moving on with every reading, as the windows' clocks do.
  let clock = FIXED_NOW;
  const env: EngineEnv = { now: () => (clock += 1000), random: () => 0.5 };
  const open = () =>
    createAppStateStore({
      indexedDB: () => factory,
      localStorage: () => storage,
      warn: () => undefined,
      windowId: `w${(windows += 1)}`,
    });
  const documentStorage = (): DocumentStorage => {
    const store = open();
    return {
      load: async () => (await store.load()).state,
      save: (latest) => store.save(latest),
      keepBeforeLeaving: (document) => store.keepBeforeLeaving(document),
      open: (list, id) => store.open(list, id),
      refresh: () => store.refresh(),
      subscribe: (listener) => store.subscribe(listener),
    };
  };
  /** A window of the program, with its root's hooks; its bars requests are answered by `reply`. */
  const window = async (reply: () => Promise<Bar[]> = () => new Promise(() => undefined)) => {
    const storage = documentStorage();
    const alert = vi.fn();
    const accountApi = { fetchMe: () => new Promise<Account>(() => undefined) };
    const marketApi = { sendHeartbeat: async () => ({}), fetchInstruments: async () => [] };
    const hook = renderHook(() => {
      const document = useAppDocument(storage);
      const account = useAccount(accountApi);
      const market = useMarket(account.account, marketApi);
      const data = useRootData(document.document, market.instruments, market.fetchedBars);
      const selection = useTrainingSelection();
      const operations = useTrainingOperations(document, selection, data, env);
      const starters = useTrainingStarters(document, account, market, data, selection, env, {
        fetchBars: reply,
        alert,
      });
      return { document, selection, operations, starters };
    });
    await waitFor(() => expect(hook.result.current.document.loaded).toBe(true));
    const entry = (id: string) =>
      (hook.result.current.document.document.intradaySessions ?? []).find(
        (session) => session.id === id,
      );
    return { ...hook, storage, alert, entry };
  };
  /** What a window started now reads of the session. */
  const stored = async (id: string) => {
    const loaded = await open().load();
    return loaded.state.intradaySessions.find((session) => session.id === id);
  };
  return { open, window, stored };
}

beforeEach(() => {
  vi.stubGlobal('IDBKeyRange', IDBKeyRange);
  vi.stubGlobal('localStorage', new MemoryStorage());
  saveSession('tok', { name: '小明' });
});

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('an old intraday training resumed in two windows at once', () => {
  const recorded = intradayFixture([[10, 10, 10]]);
  const old: IntradaySession = {
    ...recorded,
    minuteBars: ['09:35', '09:40', '09:45'].map((time) => bar(`2024-03-04 ${time}`, 10)),
  };
  const minutes = flatMinuteDay('2024-03-04', 240);

  it.each([
    ['after it has heard of the other window’s play', true],
    ['before it has heard of it', false],
  ])(
    'keeps the play of the window that upgraded first when the other upgrade lands %s',
    async (_case, heard) => {
      const machine = profile();
      const seed = machine.open();
      await seed.load();
      await seed.save({ ...createEmptyAppState(), intradaySessions: [old] });

      const replyA = deferred<Bar[]>();
      const replyB = deferred<Bar[]>();
      const fetchA = vi.fn(() => replyA.promise);
      const fetchB = vi.fn(() => replyB.promise);
      const a = await machine.window(fetchA);
      const b = await machine.window(fetchB);
      const head = headOf('intradaySessions', old) as StoredIntradaySession;
      act(() => a.result.current.starters.resumeIntradaySession(head));
      act(() => b.result.current.starters.resumeIntradaySession(head));
      // Both have read the old record and asked for its minutes before either upgrade is written.
      await waitFor(() => expect(fetchA).toHaveBeenCalled());
      await waitFor(() => expect(fetchB).toHaveBeenCalled());

      await act(async () => replyA.resolve(minutes));
      await waitFor(() => expect(a.result.current.selection.intradayId).toBe(old.id));
      act(() => {
        for (let step = 0; step < 5; step += 1) a.result.current.operations.nextMinute();
      });
      const played = (a.entry(old.id) as IntradaySession).currentBarIndex;
      await act(async () => a.result.current.document.flush());
      await waitFor(async () =>
        expect((await machine.stored(old.id))?.currentBarIndex).toBe(played),
      );
      if (heard) {
        await act(async () => b.storage.refresh());
        expect(b.entry(old.id)?.currentBarIndex).toBe(played);
      }

      await act(async () => replyB.resolve(minutes));
      await waitFor(() => expect(b.result.current.selection.intradayId).toBe(old.id));
      await waitFor(() => expect(b.entry(old.id)?.currentBarIndex).toBe(played));
      await act(async () => b.result.current.document.flush());
      await waitFor(async () =>
        expect((await machine.stored(old.id))?.currentBarIndex).toBe(played),
      );
      expect(b.alert).not.toHaveBeenCalled();
    },
  );
});

describe('an old intraday training resumed twice in one window', () => {
  it('keeps the play of the first upgrade when the second one lands', async () => {
    const old: IntradaySession = {
      ...intradayFixture([[10, 10, 10]]),
      minuteBars: ['09:35', '09:40', '09:45'].map((time) => bar(`2024-03-04 ${time}`, 10)),
    };
    const machine = profile();
    const seed = machine.open();
    await seed.load();
    await seed.save({ ...createEmptyAppState(), intradaySessions: [old] });
    const replies = [deferred<Bar[]>(), deferred<Bar[]>()];
    const fetch = vi.fn(() => replies[fetch.mock.calls.length - 1].promise);
    const win = await machine.window(fetch);
    const head = headOf('intradaySessions', old) as StoredIntradaySession;
    act(() => win.result.current.starters.resumeIntradaySession(head));
    act(() => win.result.current.starters.resumeIntradaySession(head));
    await waitFor(() => expect(fetch).toHaveBeenCalledTimes(2));

    await act(async () => replies[0].resolve(flatMinuteDay('2024-03-04', 240)));
    await waitFor(() => expect(win.result.current.selection.intradayId).toBe(old.id));
    act(() => {
      for (let step = 0; step < 5; step += 1) win.result.current.operations.nextMinute();
    });
    const played = (win.entry(old.id) as IntradaySession).currentBarIndex;
    await act(async () => replies[1].resolve(flatMinuteDay('2024-03-04', 240)));
    await act(async () => win.result.current.document.flush());
    await waitFor(async () => expect((await machine.stored(old.id))?.currentBarIndex).toBe(played));
    expect(win.entry(old.id)?.currentBarIndex).toBe(played);
    expect(win.alert).not.toHaveBeenCalled();
  });
});
