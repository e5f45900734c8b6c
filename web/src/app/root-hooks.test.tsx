// @vitest-environment jsdom
import { act, renderHook, waitFor } from '@testing-library/react';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { ApiError } from '../api/api-error';
import type { Account } from '../api/service-types';
import { getToken, loadCachedUser, saveSession } from '../api/session-store';
import type { Instrument } from '../market/market-types';
import { createEmptyAppState, type AppState } from '../state/document/app-state';
import { StateNotSavedError } from '../state/storage/state-store';
import { upsertSession } from '../state/document/document-operations';
import { dailyFixture } from '../testing/daily.fixtures';
import { fixedEnv } from '../testing/fixed-env';
import { MemoryStorage } from '../testing/memory-storage';
import { useAccount } from './use-account';
import { headOf, wholeDaily, type StoredSession } from '../state/document/session-heads';
import { screenRoute } from './screen-route';
import { refreshIntervalMs, useAppDocument, type DocumentStorage } from './use-app-document';
import { heartbeatIntervalMs, useMarket } from './use-market';
import { useRootData } from './use-root-data';
import { useTrainingOperations } from './use-training-operations';
import { useTrainingSelection } from './use-training-selection';
import { recordUnreadable, useTrainingStarters } from './use-training-starters';
import { defaultTrainingConfig } from '../engine/daily-config';
import { defaultChartSettings } from '../chart/chart-settings';
import { bar, flatDailyBars, flatMinuteDay } from '../testing/bar-factory';
import { intradayFixture } from '../testing/intraday.fixtures';
import { deleteIntradaySession } from '../state/document/document-operations';
import type { Bar } from '../market/market-types';
import type { BarFetcher } from './starters/starter-context';
import { importedSeriesFault } from './starters/resume';
import { createTrainingSession } from '../engine/daily-session';
import { seriesCoversSession } from '../engine/daily-coverage';

function deferred<T>() {
  let resolve!: (value: T) => void;
  let reject!: (error: unknown) => void;
  const promise = new Promise<T>((res, rej) => {
    resolve = res;
    reject = rej;
  });
  return { promise, resolve, reject };
}

beforeEach(() => {
  vi.stubGlobal('localStorage', new MemoryStorage());
});

describe('the start-up sign-in check', () => {
  const cached: Account = { name: '缓存' };
  const fresh: Account = { name: '服务' };

  it('without a stored token chooses the sign-in screen at once and asks nothing', () => {
    const api = { fetchMe: vi.fn() };
    const { result } = renderHook(() => useAccount(api));
    expect(result.current).toMatchObject({ checked: true, account: null });
    expect(api.fetchMe).not.toHaveBeenCalled();
  });

  it.each<[string, Account | null, boolean]>([
    ['no stored session: the sign-in screen', null, false],
    ['a cached account: the signed-in screens', cached, true],
  ])('decides on its very first render with %s', (_name, cachedAccount, stored) => {
    if (cachedAccount) saveSession('tok', cachedAccount);
    const api = { fetchMe: () => new Promise<Account>(() => {}) };
    const firstRenders: Pick<ReturnType<typeof useAccount>, 'checked' | 'account'>[] = [];
    renderHook(() => {
      const state = useAccount(api);
      firstRenders.push({ checked: state.checked, account: state.account });
      return state;
    });
    expect(firstRenders[0]).toEqual({ checked: true, account: stored ? cachedAccount : null });
  });

  it.each<[string, Account | null, unknown, Account | null, boolean]>([
    ['a cached account replaced by the answer', cached, fresh, fresh, true],
    [
      'a cached account kept when the service cannot be reached',
      cached,
      new ApiError('网络连接失败，请检查服务器是否在线'),
      cached,
      true,
    ],
    [
      'a cached account ended by a 401',
      cached,
      new ApiError('登录已过期', { status: 401 }),
      null,
      false,
    ],
    [
      'a cached account ended by UNAUTHORIZED',
      cached,
      new ApiError('x', { status: 403, code: 'UNAUTHORIZED' }),
      null,
      false,
    ],
    [
      'no cached account and an unreachable service: the sign-in screen, the token kept',
      null,
      new ApiError('网络连接失败'),
      null,
      true,
    ],
  ])('%s', async (_name, cachedAccount, answer, account, tokenKept) => {
    if (cachedAccount) saveSession('tok', cachedAccount);
    else localStorage.setItem('kobrel-token', 'tok');
    const reply = deferred<Account>();
    const api = { fetchMe: () => reply.promise };
    const { result } = renderHook(() => useAccount(api));
    expect(result.current.checked).toBe(cachedAccount !== null);
    expect(result.current.account).toEqual(cachedAccount);
    await act(async () => {
      if (answer instanceof Error) reply.reject(answer);
      else reply.resolve(answer as Account);
    });
    expect(result.current).toMatchObject({ checked: true, account });
    expect(getToken() === 'tok').toBe(tokenKept);
  });

  it('ignores an answer that arrives after a sign-out and a new sign-in', async () => {
    saveSession('old', cached);
    const reply = deferred<Account>();
    const api = { fetchMe: () => reply.promise };
    const { result } = renderHook(() => useAccount(api));
    act(() => result.current.signOut());
    saveSession('new', { name: '新用户' });
    act(() => result.current.signIn({ name: '新用户' }));
    await act(async () => reply.reject(new ApiError('登录已过期', { status: 401 })));
    expect(result.current.account).toEqual({ name: '新用户' });
    expect(getToken()).toBe('new');
    expect(loadCachedUser()).toEqual({ name: '新用户' });
  });

  it('does not sign a signed-out user back in with a late answer', async () => {
    saveSession('old', cached);
    const reply = deferred<Account>();
    const api = { fetchMe: () => reply.promise };
    const { result } = renderHook(() => useAccount(api));
    act(() => result.current.signOut());
    await act(async () => reply.resolve(fresh));
    expect(result.current.account).toBeNull();
    expect(getToken()).toBeNull();
  });
});

describe('heartbeat and instrument list', () => {
  const list = (count: number): Instrument[] =>
    Array.from({ length: count }, (_, index) => ({
      code: String(600000 + index),
      name: '股',
      market: 'SH',
      industry: '',
      listedDate: '2000-01-01',
      status: 'listed',
    }));

  it('beats at once and every four minutes per account value, stopping the old one', async () => {
    vi.useFakeTimers();
    const sendHeartbeat = vi.fn(async () => ({}));
    const api = { sendHeartbeat, fetchInstruments: async () => [] };
    const { rerender } = renderHook(({ account }) => useMarket(account, api), {
      initialProps: { account: { name: 'a' } as Account | null },
    });
    expect(sendHeartbeat).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(heartbeatIntervalMs - 1));
    expect(sendHeartbeat).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(1));
    expect(sendHeartbeat).toHaveBeenCalledTimes(2);
    rerender({ account: { name: 'a' } });
    expect(sendHeartbeat).toHaveBeenCalledTimes(3);
    rerender({ account: null });
    await act(async () => vi.advanceTimersByTimeAsync(heartbeatIntervalMs * 3));
    expect(sendHeartbeat).toHaveBeenCalledTimes(3);
  });

  it('keeps the latest answer of the list: a late failure of an older request never empties it', async () => {
    const first = deferred<Instrument[]>();
    const second = deferred<Instrument[]>();
    const calls = [first, second];
    const api = {
      sendHeartbeat: async () => ({}),
      fetchInstruments: () => (calls.shift() ?? second).promise,
    };
    const { result, rerender } = renderHook(({ account }) => useMarket(account, api), {
      initialProps: { account: { name: 'cached' } as Account },
    });
    rerender({ account: { name: 'fresh' } });
    await act(async () => second.resolve(list(3)));
    await act(async () => first.reject(new ApiError('联网行情服务不可用')));
    expect(result.current.instruments).toHaveLength(3);
    expect(result.current.dataStatus).toBe('联网行情 3 只');
  });

  it.each([
    ['an empty list', async () => [] as Instrument[], '联网行情暂无股票列表'],
    [
      'the count of a list naming one instrument twice',
      async () => list(2).concat(list(1)),
      '联网行情 2 只',
    ],
    [
      'a failure with its message',
      async () => Promise.reject(new ApiError('请求失败：502')),
      '请求失败：502',
    ],
    ['a failure without one', async () => Promise.reject(new Error('')), '联网行情服务不可用'],
  ])('states %s', async (_name, fetchInstruments, status) => {
    const account = { name: 'a' };
    const api = { sendHeartbeat: async () => ({}), fetchInstruments };
    const { result } = renderHook(() => useMarket(account, api));
    await waitFor(() => expect(result.current.dataStatus).toBe(status));
  });
});

/**
 * A document store whose saves the test watches and can make fail; `wholes` are the sessions its
 * records hold behind the heads it loads, and `external` hands the root another window's writes.
 */
function memoryStore(initial: AppState = createEmptyAppState(), wholes: StoredSession[] = []) {
  const saved: AppState[] = [];
  let failing: Error | null = null;
  const listeners = new Set<(rebase: (document: AppState) => AppState) => void>();
  const storage: DocumentStorage = {
    load: async () => initial,
    save: async (latest) => {
      if (failing) throw failing;
      saved.push(latest());
    },
    keepBeforeLeaving: vi.fn(),
    open: vi.fn(async (_list: string, id: string) => wholes.find((session) => session.id === id)),
    refresh: vi.fn(async () => undefined),
    subscribe: (listener) => {
      listeners.add(listener);
      return () => listeners.delete(listener);
    },
  };
  const external = (rebase: (document: AppState) => AppState) => {
    for (const listener of listeners) listener(rebase);
  };
  return { storage, saved, external, fail: (error: Error | null) => (failing = error) };
}

describe('the document and its saves', () => {
  it('is loaded once, saved back at once, and a failing save shows one notice until a save succeeds', async () => {
    const store = memoryStore();
    const { result } = renderHook(() => useAppDocument(store.storage));
    expect(result.current.loaded).toBe(false);
    await waitFor(() => expect(result.current.loaded).toBe(true));
    await waitFor(() => expect(store.saved).toHaveLength(1));

    store.fail(new StateNotSavedError('训练记录保存失败：本地存储空间不足'));
    act(() => void result.current.change((d) => ({ ...d, lastSessionId: 'a' }), 'now'));
    await waitFor(() =>
      expect(result.current.saveFailure).toBe('训练记录保存失败：本地存储空间不足'),
    );
    store.fail(new StateNotSavedError('另一条'));
    act(() => void result.current.change((d) => ({ ...d, lastSessionId: 'b' }), 'now'));
    await act(async () => undefined);
    expect(result.current.saveFailure).toBe('训练记录保存失败：本地存储空间不足');

    store.fail(null);
    act(() => void result.current.change((d) => ({ ...d, lastSessionId: 'c' }), 'now'));
    await waitFor(() => expect(result.current.saveFailure).toBeNull());
    expect(store.saved.at(-1)?.lastSessionId).toBe('c');
  });

  it('saves nothing for a change that builds no new document', async () => {
    const store = memoryStore();
    const { result } = renderHook(() => useAppDocument(store.storage));
    await waitFor(() => expect(store.saved).toHaveLength(1));
    let changed = true;
    act(() => {
      changed = result.current.change(() => undefined, 'now');
    });
    await act(async () => undefined);
    expect(changed).toBe(false);
    expect(store.saved).toHaveLength(1);
  });

  it('reads a session whole when it is opened, once, and keeps it in the document', async () => {
    const { session } = dailyFixture([10, 11, 12]);
    const store = memoryStore(
      { ...createEmptyAppState(), sessions: [headOf('sessions', session)] },
      [session],
    );
    const { result } = renderHook(() => useAppDocument(store.storage));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    let opened: StoredSession | undefined;
    await act(async () => {
      opened = await result.current.open('sessions', session.id);
    });
    expect(opened).toBe(session);
    expect(result.current.document.sessions[0]).toBe(session);
    await act(async () => void (await result.current.open('sessions', session.id)));
    expect(store.storage.open).toHaveBeenCalledTimes(1);
  });

  it("lays another window's writes into the latest document and writes what results", async () => {
    const store = memoryStore();
    const { result } = renderHook(() => useAppDocument(store.storage));
    await waitFor(() => expect(store.saved).toHaveLength(1));
    act(() => void result.current.change((d) => ({ ...d, lastSessionId: 'mine' })));
    act(() => store.external((d) => ({ ...d, chartSettingsVersion: 1 })));
    expect(result.current.document).toMatchObject({
      lastSessionId: 'mine',
      chartSettingsVersion: 1,
    });
    await waitFor(() =>
      expect(store.saved.at(-1)).toMatchObject({ lastSessionId: 'mine', chartSettingsVersion: 1 }),
    );
  });

  it("looks for other windows' writes when the window gets the focus and every few seconds", async () => {
    vi.useFakeTimers();
    const store = memoryStore();
    renderHook(() => useAppDocument(store.storage));
    await act(async () => vi.advanceTimersByTimeAsync(0));
    window.dispatchEvent(new Event('focus'));
    expect(store.storage.refresh).toHaveBeenCalledTimes(1);
    await act(async () => vi.advanceTimersByTimeAsync(refreshIntervalMs));
    expect(store.storage.refresh).toHaveBeenCalledTimes(2);
  });

  it('keeps what is pending when the page goes away', async () => {
    const store = memoryStore();
    const { result } = renderHook(() => useAppDocument(store.storage));
    await waitFor(() => expect(result.current.loaded).toBe(true));
    act(() => void result.current.change((d) => ({ ...d, lastSessionId: 'leaving' })));
    window.dispatchEvent(new Event('pagehide'));
    expect(store.storage.keepBeforeLeaving).toHaveBeenCalledWith(
      expect.objectContaining({ lastSessionId: 'leaving' }),
    );
  });
});

describe('training operations on the latest document', () => {
  function setup() {
    const { bars, session } = dailyFixture([10, 10.5, 11, 11.5, 12]);
    const store = memoryStore(upsertSession(createEmptyAppState(), session));
    const env = fixedEnv();
    const fetched = new Map([[session.instrumentCode, bars]]);
    const noInstruments: Instrument[] = [];
    const hook = renderHook(() => {
      const document = useAppDocument(store.storage);
      const selection = useTrainingSelection();
      const data = useRootData(document.document, noInstruments, fetched);
      const operations = useTrainingOperations(document, selection, data, env);
      return { document, selection, operations };
    });
    return { ...hook, session, store };
  }

  it('keeps both an autoplay tick and an order made in the same turn', async () => {
    const { result, session } = setup();
    await waitFor(() => expect(result.current.document.loaded).toBe(true));
    act(() => result.current.selection.update({ dailyId: session.id }));
    const { operations } = result.current;
    let message = '';
    act(() => {
      operations.stepDaily();
      message = operations.placeDailyOrder({ action: 'BUY', quantity: 100 });
    });
    expect(message).toBe('委托已成交');
    const stored = result.current.document.document.sessions[0];
    expect(stored.currentIndex).toBe(session.currentIndex + 1);
    expect(stored).toMatchObject({ trades: [expect.anything()] });
  });

  it('leaves the document identical after a refused order', async () => {
    const { result, session } = setup();
    await waitFor(() => expect(result.current.document.loaded).toBe(true));
    act(() => result.current.selection.update({ dailyId: session.id }));
    const before = result.current.document.document;
    let message = '';
    act(() => {
      message = result.current.operations.placeDailyOrder({ action: 'SELL', quantity: 100 });
    });
    expect(message).not.toBe('委托已成交');
    expect(result.current.document.document).toBe(before);
  });

  it('changes nothing when a screen reports the settings it was given as it opens', async () => {
    const { result, store } = setup();
    await waitFor(() => expect(store.saved).toHaveLength(1));
    const before = result.current.document.document;
    act(() => {
      result.current.operations.setChartSettings({ ...defaultChartSettings });
      result.current.operations.setChartSettings({ ...defaultChartSettings });
      result.current.operations.mergeTrainingPreferences({});
    });
    const once = result.current.document.document;
    expect(once).not.toBe(before);
    act(() =>
      result.current.operations.setChartSettings(JSON.parse(JSON.stringify(defaultChartSettings))),
    );
    expect(result.current.document.document).toBe(once);
  });

  it('deletes the session on screen and clears what showed it', async () => {
    const { result, session } = setup();
    await waitFor(() => expect(result.current.document.loaded).toBe(true));
    act(() => result.current.selection.update({ dailyId: session.id }));
    act(() => result.current.operations.finishDaily());
    expect(result.current.selection.summary).not.toBeNull();
    act(() => result.current.operations.deleteSession(session.id));
    expect(result.current.selection).toMatchObject({ dailyId: null, summary: null });
    expect(result.current.document.document.summaries).toEqual([]);
  });

  it('returns from a training to the records tab of its kind', async () => {
    const { result, session } = setup();
    await waitFor(() => expect(result.current.document.loaded).toBe(true));
    act(() => result.current.selection.update({ dailyId: session.id, recordCategory: 'intraday' }));
    act(() => result.current.operations.leaveDaily());
    expect(result.current.selection).toMatchObject({ dailyId: null, recordCategory: 'blind' });
  });
});

describe('a start that settles after its session ended', () => {
  it.each<
    [string, (ended: { signOut: () => void; me: ReturnType<typeof deferred<Account>> }) => void]
  >([
    ['a sign-out', ({ signOut }) => signOut()],
    [
      'an unauthorised answer of the start-up check',
      ({ me }) => me.reject(new ApiError('登录已过期', { status: 401, code: 'UNAUTHORIZED' })),
    ],
  ])('is stored but not activated after %s', async (_name, end) => {
    saveSession('tok', { name: '小明' });
    const store = memoryStore();
    const reply = deferred<ReturnType<typeof flatDailyBars>>();
    const alert = vi.fn();
    const api = { fetchBars: () => reply.promise, alert };
    const me = deferred<Account>();
    const accountApi = { fetchMe: () => me.promise };
    const instruments: Instrument[] = [
      {
        code: '600000',
        name: '浦发银行',
        market: 'SH',
        industry: '银行',
        listedDate: '1999-11-10',
        status: 'listed',
      },
    ];
    const marketApi = {
      sendHeartbeat: async () => ({}),
      fetchInstruments: async () => instruments,
    };
    const env = fixedEnv();
    const { result } = renderHook(() => {
      const document = useAppDocument(store.storage);
      const account = useAccount(accountApi);
      const market = useMarket(account.account, marketApi);
      const data = useRootData(document.document, market.instruments, market.fetchedBars);
      const selection = useTrainingSelection();
      const starters = useTrainingStarters(document, account, market, data, selection, env, api);
      return { document, account, selection, starters };
    });
    await waitFor(() =>
      expect(result.current.document.loaded && result.current.account.account !== null).toBe(true),
    );
    await waitFor(() => expect(result.current.starters).toBeDefined());

    let started: Promise<void> = Promise.resolve();
    act(() => {
      started = result.current.starters.startDailyTraining({
        ...defaultTrainingConfig,
        historyDays: 20,
        trainingDays: 10,
      });
    });
    await act(async () => {
      end({ signOut: result.current.account.signOut, me });
      await Promise.resolve();
    });
    expect(result.current.account.account).toBeNull();
    await act(async () => {
      reply.resolve(flatDailyBars(100));
      await started;
    });
    expect(result.current.document.document.sessions).toHaveLength(1);
    expect(result.current.selection.dailyId).toBeNull();
    expect(alert).not.toHaveBeenCalled();
  });
});

/**
 * The root's hooks over `store`, with the screen the root would choose; every bars request is
 * answered by `reply`, and the service lists `listed`.
 */
function rootHooks(
  store: ReturnType<typeof memoryStore>,
  reply: BarFetcher,
  listed: Instrument[] = [],
) {
  saveSession('tok', { name: '小明' });
  const alert = vi.fn();
  const fetchBars = vi.fn(reply);
  const accountApi = { fetchMe: () => new Promise<Account>(() => undefined) };
  const marketApi = { sendHeartbeat: async () => ({}), fetchInstruments: async () => listed };
  const env = fixedEnv();
  const hook = renderHook(() => {
    const document = useAppDocument(store.storage);
    const account = useAccount(accountApi);
    const market = useMarket(account.account, marketApi);
    const data = useRootData(document.document, market.instruments, market.fetchedBars);
    const selection = useTrainingSelection();
    const operations = useTrainingOperations(document, selection, data, env);
    const starters = useTrainingStarters(document, account, market, data, selection, env, {
      fetchBars,
      alert,
    });
    const session = wholeDaily(document.document.sessions, selection.dailyId);
    const route = screenRoute({
      mandatoryUpdate: false,
      loaded: document.loaded,
      accountChecked: account.checked,
      signedIn: account.account !== null,
      intradaySession: undefined,
      dailySession: session,
      dailyBars: session === undefined ? undefined : data.allBars.get(session.instrumentCode),
    });
    return { document, data, selection, operations, starters, route };
  });
  return { ...hook, alert, fetchBars };
}

describe('resuming a record', () => {
  it('reads the session behind its head whole before the screen shows it', async () => {
    const { bars, session } = dailyFixture([10, 11, 12]);
    const head = headOf('sessions', session);
    const store = memoryStore({ ...createEmptyAppState(), sessions: [head] }, [session]);
    const { result, alert } = rootHooks(store, async () => bars);
    await waitFor(() => expect(result.current.document.loaded).toBe(true));
    await act(async () => result.current.starters.resumeDailySession(head));
    expect(alert).not.toHaveBeenCalled();
    expect(result.current.selection.dailyId).toBe(session.id);
    expect(result.current.document.document.sessions[0]).toBe(session);
  });

  it('says so when the record can no longer be read, and shows nothing', async () => {
    const { bars, session } = dailyFixture([10, 11, 12]);
    const head = headOf('sessions', session);
    const store = memoryStore({ ...createEmptyAppState(), sessions: [head] });
    const { result, alert } = rootHooks(store, async () => bars);
    await waitFor(() => expect(result.current.document.loaded).toBe(true));
    await act(async () => result.current.starters.resumeDailySession(head));
    expect(alert).toHaveBeenCalledWith(recordUnreadable);
    expect(result.current.selection.dailyId).toBeNull();
  });

  it('keeps the series of the session on screen when another resume fetches one too short for its own', async () => {
    const bars = flatDailyBars(300, 10, '2020-01-01');
    const config = { ...defaultTrainingConfig, historyDays: 50, trainingDays: 100 };
    const onScreen = createTrainingSession('600000', bars, config, fixedEnv());
    // A session of an earlier version is fetched from where that version fetched it.
    const { historyStartDate: _, ...older } = { ...onScreen, id: 'older' };
    const olderReply = deferred<Bar[]>();
    const store = memoryStore({ ...createEmptyAppState(), sessions: [onScreen, older] });
    const { result, alert } = rootHooks(store, (_code, _period, start) =>
      start === '1990-12-19' ? Promise.resolve(bars) : olderReply.promise,
    );
    await waitFor(() => expect(result.current.document.loaded).toBe(true));
    let resumingOlder: Promise<void> = Promise.resolve();
    act(() => {
      resumingOlder = result.current.starters.resumeDailySession(older);
    });
    await act(async () => result.current.starters.resumeDailySession(onScreen));
    expect(result.current.selection.dailyId).toBe(onScreen.id);
    await act(async () => {
      olderReply.resolve(bars.slice(0, 120));
      await resumingOlder;
    });
    expect(alert).toHaveBeenCalledWith('联网行情读取失败');
    expect(result.current.selection.dailyId).toBe(onScreen.id);
    expect(seriesCoversSession(result.current.data.allBars.get('600000'), onScreen)).toBe(true);
  });

  it('judges a record by a series another window imported while its bars were on the way', async () => {
    const bars = flatDailyBars(300, 10, '2020-01-01');
    const session = createTrainingSession(
      '600000',
      bars,
      { ...defaultTrainingConfig, historyDays: 50, trainingDays: 100 },
      fixedEnv(),
    );
    const reply = deferred<Bar[]>();
    const store = memoryStore({ ...createEmptyAppState(), sessions: [session] });
    const fetchBars = vi.fn(() => reply.promise);
    const { result, alert } = rootHooks(store, fetchBars);
    await waitFor(() => expect(result.current.document.loaded).toBe(true));
    let resuming: Promise<void> = Promise.resolve();
    act(() => {
      resuming = result.current.starters.resumeDailySession(session);
    });
    await waitFor(() => expect(fetchBars).toHaveBeenCalled());
    const imported = bars.slice(0, 120);
    act(() => store.external((current) => ({ ...current, importedBars: { '600000': imported } })));
    await act(async () => {
      reply.resolve(bars);
      await resuming;
    });
    expect(alert).toHaveBeenCalledWith(importedSeriesFault('600000', imported, session));
    expect(result.current.selection.dailyId).toBeNull();
  });

  it('does not bring back an old session deleted while its 1-minute bars were on the way', async () => {
    const recorded = intradayFixture([[10, 10, 10]]);
    const old = {
      ...recorded,
      minuteBars: ['09:35', '09:40', '09:45'].map((time) => bar(`2024-03-04 ${time}`, 10)),
    };
    const store = memoryStore({ ...createEmptyAppState(), intradaySessions: [old] });
    const reply = deferred<Bar[]>();
    const { result, alert } = rootHooks(store, () => reply.promise);
    await waitFor(() => expect(result.current.document.loaded).toBe(true));

    act(() => result.current.starters.resumeIntradaySession(old));
    act(() => {
      result.current.document.change((current) => deleteIntradaySession(current, old.id), 'now');
    });
    await act(async () => {
      reply.resolve(flatMinuteDay('2024-03-04', 240));
      await reply.promise;
    });
    await waitFor(() => expect(alert).toHaveBeenCalledWith(recordUnreadable));
    expect(result.current.document.document.intradaySessions ?? []).toEqual([]);
    expect(result.current.selection.intradayId).toBeNull();
  });
});

describe('a daily start on a code the trainee imported bars for', () => {
  const code = '600000';
  const listed: Instrument[] = [
    {
      code,
      name: '浦发银行',
      market: 'SH',
      industry: '银行',
      listedDate: '1999-11-10',
      status: 'listed',
    },
  ];
  const config = {
    ...defaultTrainingConfig,
    instrumentMode: 'specified' as const,
    instrumentCode: code,
    historyDays: 20,
    trainingDays: 10,
  };

  const root = (store: ReturnType<typeof memoryStore>, reply: BarFetcher) =>
    rootHooks(store, reply, listed);

  const ready = async (result: ReturnType<typeof root>['result']) =>
    waitFor(() => expect(result.current.data.instruments).toHaveLength(1));

  it.each<[string, Bar[], Partial<typeof config>]>([
    ['begins later than the fetched one', flatDailyBars(60, 20, '2021-01-01'), {}],
    [
      'ends before the range chosen in the fetched one',
      flatDailyBars(60, 20, '2020-01-01'),
      { dateMode: 'specified', startDate: '2020-03-20' },
    ],
  ])(
    'trains, fills and shows on the imported series when it %s',
    async (_name, imported, overrides) => {
      const store = memoryStore({ ...createEmptyAppState(), importedBars: { [code]: imported } });
      const { result, alert } = root(store, async () => flatDailyBars(100, 10, '2020-01-01'));
      await ready(result);
      await act(async () =>
        result.current.starters.startDailyTraining({ ...config, ...overrides }),
      );
      expect(alert).not.toHaveBeenCalled();
      expect(result.current.route).toMatchObject({ screen: 'daily', bars: imported });
      act(() => void result.current.operations.placeDailyOrder({ action: 'BUY', quantity: 100 }));
      expect(result.current.route).toMatchObject({ session: { trades: [{ price: 20 }] } });
    },
  );

  it('refuses an imported series too short to train on, storing nothing', async () => {
    const imported = flatDailyBars(40, 20, '2020-01-01');
    const store = memoryStore({ ...createEmptyAppState(), importedBars: { [code]: imported } });
    const { result, alert } = root(store, async () => flatDailyBars(100, 10, '2020-01-01'));
    await ready(result);
    await act(async () => result.current.starters.startDailyTraining(config));
    expect(alert).toHaveBeenCalledWith('该股票可用行情不足，无法创建训练。');
    expect(result.current.document.document.sessions).toEqual([]);
    expect(result.current.route.screen).toBe('dashboard');
  });

  it('trains on a series another window imported while the bars were on the way', async () => {
    const reply = deferred<Bar[]>();
    const store = memoryStore();
    const { result, alert } = root(store, () => reply.promise);
    await ready(result);
    let started: Promise<void> = Promise.resolve();
    act(() => {
      started = result.current.starters.startDailyTraining(config);
    });
    const imported = flatDailyBars(60, 20, '2021-01-01');
    act(() => store.external((current) => ({ ...current, importedBars: { [code]: imported } })));
    await act(async () => {
      reply.resolve(flatDailyBars(100, 10, '2020-01-01'));
      await started;
    });
    expect(alert).not.toHaveBeenCalled();
    expect(result.current.route).toMatchObject({ screen: 'daily', bars: imported });
  });
});
