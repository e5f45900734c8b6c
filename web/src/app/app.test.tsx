// @vitest-environment jsdom
import { act, fireEvent, render, screen, waitFor } from '@testing-library/react';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { dailyFixture } from '../testing/daily.fixtures';
import { MemoryStorage } from '../testing/memory-storage';
import { createEmptyAppState } from '../state/document/app-state';
import { ErrorBoundary } from './error-boundary';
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
