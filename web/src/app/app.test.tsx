// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { IDBFactory, IDBObjectStore } from 'fake-indexeddb';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { bar, flatMinuteDay } from '../testing/bar-factory';
import { dailyFixture } from '../testing/daily.fixtures';
import { intradayFixture } from '../testing/intraday.fixtures';
import type { AppState } from '../state/document/app-state';
import { MemoryStorage } from '../testing/memory-storage';
import { createEmptyAppState } from '../state/document/app-state';
import { createAppStateStore } from '../state/storage/app-state-store';
import { ErrorBoundary } from './error-boundary';
import { useAppDocument, type AppDocument, type DocumentStorage } from './use-app-document';
import { screenRoute, type RouteInput } from './screen-route';

type Handler = (url: URL, init: RequestInit | undefined) => Response | Promise<Response>;

function json(status: number, body: unknown): Response {
  return new Response(JSON.stringify(body), { status });
}

/** A fake service: each path answers what the test says; unknown paths answer 404. */
function stubService(routes: Record<string, Handler>) {
  const calls: string[] = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: string, init?: RequestInit) => {
      const url = new URL(input);
      calls.push(url.pathname);
      const handler = routes[url.pathname];
      return handler ? handler(url, init) : json(404, { error: 'not found', code: 'NOT_FOUND' });
    }),
  );
  return calls;
}

async function renderApp() {
  vi.resetModules();
  const { App } = await import('./App');
  return render(<App />);
}

let storage: MemoryStorage;

beforeEach(() => {
  storage = new MemoryStorage();
  vi.stubGlobal('localStorage', storage);
  vi.stubGlobal('indexedDB', new IDBFactory());
});

const release = { version: '0.1.0', minimumVersion: '0.1.0', forceUpdate: false, releaseNotes: '' };
const instruments = [
  {
    code: '600000',
    name: '浦发银行',
    market: 'SH',
    industry: '银行',
    listedDate: '1999-11-10',
    status: 'listed',
  },
];

describe('the root at start-up', () => {
  it('shows the sign-in screen without waiting for the records or asking for the account', async () => {
    const calls = stubService({ '/api/downloads/latest': () => json(200, release) });
    // A database that never opens: the records never arrive.
    vi.stubGlobal('indexedDB', { open: () => ({}) });
    await renderApp();
    await waitFor(() => expect(document.querySelector('.auth-gate')).not.toBeNull());
    expect(calls).not.toContain('/api/me');
    // The first render of the root also pays for loading the whole front end's modules.
  }, 30_000);

  it('shows the dashboard for a cached account before /api/me answers, then loads the list', async () => {
    storage.setItem('kobrel-token', 'tok');
    storage.setItem('kobrel-user', JSON.stringify({ name: '小明' }));
    let answerMe: (response: Response) => void = () => undefined;
    const calls = stubService({
      '/api/downloads/latest': () => json(200, release),
      '/api/me': () => new Promise<Response>((resolve) => (answerMe = resolve)),
      '/api/telemetry/heartbeat': () => json(200, {}),
      '/api/market/instruments': () => json(200, { items: instruments }),
    });
    await renderApp();
    await waitFor(() => expect(document.querySelector('.dashboard')).not.toBeNull());
    await waitFor(() => expect(screen.getByText('联网行情 1 只')).toBeTruthy());
    expect(calls).toContain('/api/telemetry/heartbeat');
    await act(async () => answerMe(json(401, { error: '登录已过期', code: 'UNAUTHORIZED' })));
    await waitFor(() => expect(document.querySelector('.auth-gate')).not.toBeNull());
    expect(storage.getItem('kobrel-token')).toBeNull();
  });

  it('shows a mandatory update alone, whatever the sign-in state', async () => {
    stubService({
      '/api/downloads/latest': () => json(200, { ...release, version: '9.0.0', forceUpdate: true }),
    });
    await renderApp();
    await waitFor(() => expect(document.querySelector('.update-overlay.mandatory')).not.toBeNull());
    expect(document.querySelector('.auth-gate')).toBeNull();
    expect(screen.queryByText('稍后提醒')).toBeNull();
  });

  it('marks the document for the Windows rendering rule only on Windows', async () => {
    stubService({});
    vi.stubGlobal('navigator', {
      ...navigator,
      userAgent: 'Mozilla/5.0 (Windows NT 10.0; Win64; x64)',
    });
    await renderApp();
    expect(document.documentElement.classList.contains('platform-windows')).toBe(true);
  });
});

/** Signs in with a cached account over a document that holds `stored`, and shows the dashboard. */
async function renderSignedIn(stored: Partial<AppState>, bars: Handler) {
  vi.resetModules();
  const store = await import('../state/storage/app-state-store');
  await store.loadState();
  await store.saveState({ ...createEmptyAppState(), ...stored });
  storage.setItem('kobrel-token', 'tok');
  storage.setItem('kobrel-user', JSON.stringify({ name: '小明' }));
  stubService({
    '/api/downloads/latest': () => json(200, release),
    '/api/me': () => new Promise<Response>(() => undefined),
    '/api/telemetry/heartbeat': () => json(200, {}),
    '/api/market/instruments': () => json(200, { items: instruments }),
    '/api/market/bars': bars,
  });
  const view = await renderApp();
  await waitFor(() => expect(view.container.querySelector('.dashboard')).not.toBeNull());
  return view;
}

function openRecord(container: HTMLElement, tab: string, id: string) {
  const tabButton = [...container.querySelectorAll('.record-category-tabs button')].find(
    (button) => button.textContent === tab,
  );
  if (tabButton) fireEvent.click(tabButton);
  const record = container.querySelector(`[data-session-id="${id}"]`);
  if (record === null) throw new Error(`no record ${id}`);
  fireEvent.click(record);
}

describe('a training opened while another is on screen', () => {
  const daily = dailyFixture([10, 11, 12, 13, 14, 15]);
  const shown = { ...daily.session, id: 'shown' };
  const opened = { ...daily.session, id: 'opened', instrumentCode: '000001', currentIndex: 2 };
  const fresh = { ...intradayFixture([[10, 10, 10]]), id: 'shown' };
  const old = {
    ...intradayFixture([[10, 10, 10]]),
    id: 'opened',
    minuteBars: ['09:35', '09:40', '09:45'].map((time) => bar(`2024-03-04 ${time}`, 10)),
  };

  it.each([
    {
      kind: 'a daily session whose series arrives late',
      stored: { sessions: [shown, opened] },
      tab: '双盲训练',
      slowCode: '000001',
      slowBars: daily.bars,
      autoplay: '.playback-controls button:nth-child(2)',
      onScreen: (container: HTMLElement) =>
        container.querySelector('.blind-symbol')?.textContent?.includes('第 3 根'),
    },
    {
      kind: 'an old intraday session upgraded late',
      stored: { intradaySessions: [fresh, old] },
      tab: '分时训练',
      slowCode: null,
      slowBars: flatMinuteDay('2024-03-04', 240),
      autoplay: '[aria-label="自动播放"]',
      onScreen: (container: HTMLElement) =>
        container.querySelector('.intraday-progress em')?.textContent === '今日进度 2%',
    },
  ])(
    '$kind opens with its autoplay off',
    async (example) => {
      let answerSlow: (response: Response) => void = () => undefined;
      const view = await renderSignedIn(example.stored, (url) => {
        const slow =
          example.slowCode === null
            ? url.searchParams.get('period') === 'minute1'
            : url.searchParams.get('code') === example.slowCode;
        if (slow) return new Promise<Response>((resolve) => (answerSlow = resolve));
        return json(200, { bars: daily.bars });
      });
      const { container } = view;
      openRecord(container, example.tab, 'opened');
      await act(async () => undefined);
      openRecord(container, example.tab, 'shown');
      // The first training screen of the file also pays for loading the screens' modules.
      const autoplay = await waitFor(
        () => {
          const button = container.querySelector(example.autoplay);
          if (button === null) throw new Error('no training screen yet');
          return button;
        },
        { timeout: 10_000 },
      );
      await act(async () => void fireEvent.click(autoplay));
      expect(container.querySelector(`${example.autoplay} .lucide-pause`)).not.toBeNull();

      await act(async () => answerSlow(json(200, { bars: example.slowBars })));
      await waitFor(() => expect(example.onScreen(container)).toBe(true), { timeout: 5000 });
      expect(container.querySelector(`${example.autoplay} .lucide-play`)).not.toBeNull();
    },
    30_000,
  );
});

describe('screenRoute', () => {
  const { bars, session } = dailyFixture([10, 11, 12]);
  const base: RouteInput = {
    mandatoryUpdate: false,
    loaded: true,
    accountChecked: true,
    signedIn: true,
    intradaySession: undefined,
    dailySession: undefined,
    dailyBars: undefined,
  };

  it.each<[string, Partial<RouteInput>, string]>([
    [
      'a mandatory update over everything',
      { mandatoryUpdate: true, loaded: false, signedIn: false },
      'update',
    ],
    ['loading until the document is read', { loaded: false }, 'loading'],
    [
      'loading until the sign-in check allows a choice',
      { accountChecked: false, signedIn: false },
      'loading',
    ],
    [
      'the sign-in screen before the document is read',
      { loaded: false, signedIn: false },
      'sign-in',
    ],
    [
      'the sign-in screen without an account',
      { signedIn: false, dailySession: session, dailyBars: bars },
      'sign-in',
    ],
    ['the daily screen with covering bars', { dailySession: session, dailyBars: bars }, 'daily'],
    ['the dashboard when the bars are missing', { dailySession: session }, 'dashboard'],
    [
      'the dashboard when the bars end before the session',
      { dailySession: session, dailyBars: bars.slice(0, 2) },
      'dashboard',
    ],
    ['the dashboard otherwise', {}, 'dashboard'],
  ])('%s', (_name, input, screenName) => {
    expect(screenRoute({ ...base, ...input }).screen).toBe(screenName);
  });
});

function Broken(): never {
  throw new Error('缺少字段');
}

describe('the error boundary', () => {
  it('replaces the page, records the failure and offers a reload and a reset', async () => {
    const reload = vi.fn();
    const clear = vi.fn(async () => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    // React reports the caught failure to the window as well; the test expects it.
    const expected = (event: ErrorEvent) => event.preventDefault();
    window.addEventListener('error', expected);
    render(
      <ErrorBoundary reload={reload} clear={clear}>
        <Broken />
      </ErrorBoundary>,
    );
    expect(screen.getByText('页面加载遇到异常')).toBeTruthy();
    expect(storage.getItem('marvane-last-error')).toMatch(/^缺少字段\n.*Broken/s);
    fireEvent.click(screen.getByText('重新打开'));
    expect(reload).toHaveBeenCalledTimes(1);
    expect(clear).not.toHaveBeenCalled();
    fireEvent.click(screen.getByText('清理旧缓存'));
    await waitFor(() => expect(reload).toHaveBeenCalledTimes(2));
    expect(clear).toHaveBeenCalledTimes(1);
    window.removeEventListener('error', expected);
  });

  it('keeps, as the page shows the error screen, the changes no save could write, for the next start', async () => {
    const factory = new IDBFactory();
    const open = () =>
      createAppStateStore({
        indexedDB: () => factory,
        localStorage: () => storage,
        warn: () => undefined,
      });
    const seed = open();
    await seed.load();
    await seed.save({ ...createEmptyAppState(), lastSessionId: 'saved' });
    const store = open();
    const documentStorage: DocumentStorage = {
      load: async () => (await store.load()).state,
      save: (latest) => store.save(latest),
      keepBeforeLeaving: (document) => store.keepBeforeLeaving(document),
      open: (list, id) => store.open(list, id),
      refresh: () => store.refresh(),
      subscribe: (listener) => store.subscribe(listener),
    };
    let appDocument: AppDocument | undefined;
    let breaking = false;
    function Root() {
      appDocument = useAppDocument(documentStorage);
      if (breaking) throw new Error('缺少字段');
      return <span>{appDocument.saveFailure ?? 'running'}</span>;
    }
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const expected = (event: ErrorEvent) => event.preventDefault();
    window.addEventListener('error', expected);
    render(
      <ErrorBoundary reload={() => undefined} clear={async () => undefined}>
        <Root />
      </ErrorBoundary>,
    );
    await waitFor(() => expect(appDocument?.loaded).toBe(true));
    await act(async () => undefined);

    // The disk is full: the change stays in memory and the notice says so.
    vi.spyOn(IDBObjectStore.prototype, 'put').mockImplementation(() => {
      throw new DOMException('quota', 'QuotaExceededError');
    });
    act(() => void appDocument?.change((d) => ({ ...d, lastSessionId: 'unsaved' }), 'now'));
    await waitFor(() =>
      expect(screen.getByText('训练记录保存失败：本地存储空间不足')).toBeTruthy(),
    );
    breaking = true;
    act(() => void appDocument?.change((d) => ({ ...d, chartSettingsVersion: 1 }), 'now'));
    expect(screen.getByText('页面加载遇到异常')).toBeTruthy();
    await act(async () => undefined);
    window.removeEventListener('error', expected);

    // "重新打开": the next start finds what the page held, though the disk is still full.
    expect((await open().load()).state).toMatchObject({
      lastSessionId: 'unsaved',
      chartSettingsVersion: 1,
    });
  });

  it('"清理旧缓存" empties local storage and the records database', async () => {
    vi.resetModules();
    const { saveState, loadState } = await import('../state/storage/app-state-store');
    await loadState();
    await saveState({ ...createEmptyAppState(), lastSessionId: 'kept' });
    storage.setItem('kobrel-token', 'tok');
    const { clearLocalData } = await import('./clear-local-data');
    await clearLocalData();
    expect(storage.length).toBe(0);
    vi.resetModules();
    const fresh = await import('../state/storage/app-state-store');
    expect(await fresh.loadState()).toEqual(createEmptyAppState());
  });
});
