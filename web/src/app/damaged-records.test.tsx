// @vitest-environment jsdom
// Damaged records as a trainee's machine may hold them (an old build, a cut-off write, a hand
// edit): each stored document opens the dashboard and every records tab without the error screen.
import { act, fireEvent, render, waitFor } from '@testing-library/react';
import { IDBFactory } from 'fake-indexeddb';
import { beforeEach, describe, expect, it, vi } from 'vitest';
import { intradaySession } from '../dashboard/records/records.fixtures';
import { defaultLimitUpConfig } from '../engine/limit-up-config';
import { MemoryStorage } from '../testing/memory-storage';
import { bucketKey } from '../state/storage/head-buckets';
import {
  intradayStore,
  metaStore,
  openStateDatabase,
  sessionStore,
} from '../state/storage/state-database';
import { ErrorBoundary } from './error-boundary';

const release = { version: '0.1.0', minimumVersion: '0.1.0', forceUpdate: false, releaseNotes: '' };

/** An intraday session as an engine leaves it (finished), before the damage. */
function intraday(id: string, overrides: Record<string, unknown> = {}): Record<string, unknown> {
  return {
    ...intradaySession(id, { status: 'completed', tradingDates: ['2024-03-04'] }),
    ...overrides,
  };
}

function without(record: Record<string, unknown>, ...fields: string[]): Record<string, unknown> {
  const copy = { ...record };
  for (const field of fields) delete copy[field];
  return copy;
}

interface StoredCase {
  name: string;
  sessions?: unknown[];
  intradaySessions?: unknown[];
  summaries?: unknown[];
  /** Raw heads to store in their buckets beside the sessions, by list and id. */
  heads?: [list: 'sessions' | 'intradaySessions', id: string, head: unknown][];
  /** Rows each tab shows: every session the sanitiser keeps. */
  rows: { blind: number; intraday: number; 'limit-up': number };
  /** The date cell of the first row of the tab, when the case says what it must read. */
  dates?: { intraday?: string; 'limit-up'?: string };
}

const limitUp = { ...defaultLimitUpConfig };

const cases: StoredCase[] = [
  {
    name: 'a finished intraday session without trading dates or createdAt',
    intradaySessions: [without(intraday('i1', { tradingDates: [] }), 'createdAt')],
    rows: { blind: 0, intraday: 1, 'limit-up': 0 },
    dates: { intraday: '--' },
  },
  {
    name: 'a finished limit-up session without trading dates, createdAt or updatedAt',
    intradaySessions: [
      without(intraday('l1', { tradingDates: [], config: limitUp }), 'createdAt', 'updatedAt'),
    ],
    rows: { blind: 0, intraday: 0, 'limit-up': 1 },
    dates: { 'limit-up': '--' },
  },
  {
    name: 'timestamps that are no texts, a current day past the last date',
    intradaySessions: [
      intraday('i2', {
        createdAt: 20240304,
        updatedAt: null,
        currentDayIndex: 9,
        tradingDates: [],
      }),
      intraday('l2', { config: limitUp, createdAt: {}, updatedAt: [] }),
    ],
    rows: { blind: 0, intraday: 1, 'limit-up': 1 },
    dates: { intraday: '--', 'limit-up': '--' },
  },
  {
    name: 'numbers, lists and a pattern of the wrong kind',
    intradaySessions: [
      intraday('i3', {
        cash: 'lots',
        longQuantity: null,
        currentBarIndex: 40,
        minuteBars: [null, { close: 'x' }],
        daySummaries: [7, { endEquity: null, dailyPnl: 'up' }],
        trades: [null, { action: 'SELL', realizedPnl: 'none' }],
      }),
      intraday('l3', {
        config: { ...limitUp, initialCash: 'x' },
        limitUpPattern: 42,
        status: 7,
        instrumentCode: undefined,
      }),
    ],
    rows: { blind: 0, intraday: 1, 'limit-up': 1 },
  },
  {
    name: 'a double-blind session and summaries with fields missing or wrong',
    sessions: [
      {
        id: 'd1',
        instrumentCode: 'SH600000',
        config: 'broken',
        startIndex: 'a',
        endIndex: null,
        status: 3,
      },
      { id: 'd2' },
    ],
    summaries: [
      { sessionId: 'd1', instrumentCode: '600000', returnRate: 'x', finalEquity: null },
      { sessionId: 'gone', instrumentCode: '000001' },
      5,
    ],
    rows: { blind: 1, intraday: 0, 'limit-up': 0 },
  },
  {
    name: 'heads that are damaged beside sound session records',
    intradaySessions: [intraday('i4'), intraday('l4', { config: limitUp })],
    sessions: [{ id: 'd3', instrumentCode: '600000' }],
    heads: [
      [intradayStore, 'i4', { id: 'i4' }],
      [
        intradayStore,
        'l4',
        { id: 'l4', config: limitUp, tradingDates: 'x', trades: [], daySummaries: [] },
      ],
      [sessionStore, 'd3', null],
    ],
    rows: { blind: 1, intraday: 1, 'limit-up': 1 },
  },
];

let storage: MemoryStorage;
let factory: IDBFactory;

beforeEach(() => {
  storage = new MemoryStorage();
  factory = new IDBFactory();
  vi.stubGlobal('localStorage', storage);
  vi.stubGlobal('indexedDB', factory);
  storage.setItem('kobrel-token', 'tok');
  storage.setItem('kobrel-user', JSON.stringify({ name: '小明' }));
  vi.stubGlobal(
    'fetch',
    vi.fn(async (input: string) => {
      const path = new URL(input).pathname;
      if (path === '/api/downloads/latest')
        return new Response(JSON.stringify(release), { status: 200 });
      if (path === '/api/market/instruments')
        return new Response(JSON.stringify({ items: [] }), { status: 200 });
      return new Response(JSON.stringify({ error: 'no', code: 'NOT_FOUND' }), { status: 404 });
    }),
  );
});

/** Stores the case as records of the database (with a document record naming their order). */
async function store(stored: StoredCase) {
  const db = await openStateDatabase(factory);
  const tx = db.transaction([metaStore, sessionStore, intradayStore], 'readwrite');
  const idOf = (entry: unknown, index: number) =>
    typeof entry === 'object' &&
    entry !== null &&
    typeof (entry as { id?: unknown }).id === 'string'
      ? (entry as { id: string }).id
      : `#${index}`;
  const sessions = stored.sessions ?? [];
  const intradaySessions = stored.intradaySessions ?? [];
  sessions.forEach((entry, index) =>
    tx.objectStore(sessionStore).put(JSON.stringify(entry), idOf(entry, index)),
  );
  intradaySessions.forEach((entry, index) =>
    tx.objectStore(intradayStore).put(JSON.stringify(entry), idOf(entry, index)),
  );
  const buckets = new Map<string, Record<string, unknown>>();
  for (const [list, id, head] of stored.heads ?? [])
    buckets.set(bucketKey(list, id), {
      ...buckets.get(bucketKey(list, id)),
      [id]: { rev: 1, head },
    });
  for (const [key, bucket] of buckets) tx.objectStore(metaStore).put(JSON.stringify(bucket), key);
  const meta = {
    rest: { summaries: stored.summaries ?? [] },
    sessionKeys: sessions.map(idOf),
    intradayKeys: intradaySessions.map(idOf),
    removed: [],
  };
  // With heads, the document record is one this build wrote (it carries a revision) beside a clock.
  const stamped = stored.heads ? { ...meta, rev: 1 } : meta;
  tx.objectStore(metaStore).put(JSON.stringify(stamped), 'document');
  if (stored.heads)
    tx.objectStore(metaStore).put(JSON.stringify({ epoch: 'e', rev: 1, log: [] }), 'clock');
  await new Promise((resolve) => (tx.oncomplete = resolve));
  db.close();
}

describe('damaged stored records', () => {
  it.each(cases)(
    '$name: the dashboard and every tab open',
    async (stored) => {
      await store(stored);
      vi.resetModules();
      const { App } = await import('./App');
      vi.spyOn(console, 'error').mockImplementation(() => undefined);
      const view = render(
        <ErrorBoundary reload={() => undefined} clear={async () => undefined}>
          <App />
        </ErrorBoundary>,
      );
      await waitFor(() => expect(view.container.querySelector('.dashboard')).not.toBeNull(), {
        timeout: 5000,
      });
      const tabs = view.container.querySelector('.record-category-tabs');
      for (const [label, kind] of [
        ['分时训练', 'intraday'],
        ['涨停板训练', 'limit-up'],
        ['双盲训练', 'blind'],
      ] as const) {
        const tab = [...(tabs?.querySelectorAll('button') ?? [])].find(
          (button) => button.textContent === label,
        );
        await act(async () => void (tab && fireEvent.click(tab)));
        expect(view.container.querySelector('.app-error-screen')).toBeNull();
        expect(view.container.querySelector('.analytics-card')).not.toBeNull();
        expect(view.container.querySelectorAll('.record-item')).toHaveLength(stored.rows[kind]);
        const expected = kind === 'blind' ? undefined : stored.dates?.[kind];
        if (expected !== undefined)
          expect(view.container.querySelector('.record-item span')?.textContent).toBe(expected);
      }
      // The first case also pays for loading the whole front end's modules.
    },
    30_000,
  );
});
