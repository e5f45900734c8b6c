import { describe, expect, it } from 'vitest';
import { capacityDailySession, capacityIntradaySession } from '../../testing/capacity-document';
import type { AppState } from '../document/app-state';
import { createEmptyAppState } from '../document/app-state';
import {
  assembleDocument,
  planIsEmpty,
  planSave,
  recordKeys,
  recordsAfterLoad,
} from './document-records';

function documentOf(daily: number, intraday: number): AppState {
  return {
    ...createEmptyAppState(),
    sessions: Array.from({ length: daily }, (_, index) => capacityDailySession(index, 20)),
    intradaySessions: Array.from({ length: intraday }, (_, index) =>
      capacityIntradaySession(index, 1),
    ),
    lastSessionId: 'x',
  };
}

describe('planSave', () => {
  const first = documentOf(3, 2);
  const written = planSave(undefined, first);

  it('writes everything into an empty database', () => {
    expect(written.meta?.sessionKeys).toEqual(first.sessions.map((session) => session.id));
    expect(written.puts.filter((put) => put.list === 'sessions').map((put) => put.key)).toEqual(
      first.sessions.map((session) => session.id),
    );
    expect(written.puts.filter((put) => put.list === 'intradaySessions')).toHaveLength(2);
    expect(written.meta?.rest).not.toHaveProperty('sessions');
    expect(written.meta?.rest).toMatchObject({ lastSessionId: 'x', summaries: [] });
  });

  it('writes nothing for the same document', () => {
    expect(planIsEmpty(planSave(written.after, first))).toBe(true);
  });

  it('writes only the session that changed on a step', () => {
    const stepped = { ...first.sessions[1], currentIndex: first.sessions[1].currentIndex + 1 };
    const next = {
      ...first,
      sessions: first.sessions.map((session, index) => (index === 1 ? stepped : session)),
    };
    const plan = planSave(written.after, next);
    expect(plan.puts.map(({ list, key, session }) => [list, key, session])).toEqual([
      ['sessions', stepped.id, stepped],
    ]);
    expect(plan.deletes).toEqual([]);
    expect(plan.meta).toBeUndefined();
  });

  it.each<[string, (document: AppState) => AppState, { meta: boolean; deletes?: string[] }]>([
    ['a setting change', (d) => ({ ...d, chartSettingsVersion: 2 }), { meta: true }],
    [
      'a deletion',
      (d) => ({ ...d, sessions: d.sessions.slice(1) }),
      { meta: true, deletes: [first.sessions[0].id] },
    ],
    [
      'a new intraday session',
      (d) => ({ ...d, intradaySessions: [...d.intradaySessions, capacityIntradaySession(9, 1)] }),
      { meta: true },
    ],
    [
      'an absent field staying absent',
      (d) => ({ ...d, trainingPreferences: undefined }),
      { meta: false },
    ],
  ])('rewrites the document record on %s', (_name, change, expected) => {
    const plan = planSave(written.after, change(first));
    expect(plan.meta !== undefined).toBe(expected.meta);
    expect(plan.deletes.map(({ key }) => key)).toEqual(expected.deletes ?? []);
    expect(plan.meta?.removed ?? []).toEqual(
      (expected.deletes ?? []).map((key) => `sessions/${key}`),
    );
  });
});

describe('records and keys', () => {
  it('keeps entries that share an id apart, in order', () => {
    expect(recordKeys([{ id: 'a' }, { id: 'b' }, { id: 'a' }, {}, { id: '' }])).toEqual([
      'a',
      'b',
      'a\u00001',
      '#3',
      '#4',
    ]);
  });

  it('assembles the stored order and keeps records the order does not name', () => {
    const records = new Map<string, unknown>([
      ['b', { id: 'b' }],
      ['a', { id: 'a' }],
      ['orphan', { id: 'orphan' }],
    ]);
    const document = assembleDocument(
      { rest: { lastSessionId: 'a' }, sessionKeys: ['a', 'missing', 'b'], intradayKeys: [] },
      records,
      new Map(),
    );
    expect(document).toEqual({
      lastSessionId: 'a',
      sessions: [{ id: 'a' }, { id: 'b' }, { id: 'orphan' }],
      intradaySessions: [],
    });
  });

  it('removes stored records that the loaded document dropped at the next save', () => {
    const loaded = documentOf(2, 0);
    const meta = {
      rest: {},
      sessionKeys: [...loaded.sessions.map((s) => s.id), 'dropped'],
      intradayKeys: [],
      removed: [],
    };
    const records = recordsAfterLoad(loaded, meta.sessionKeys, [], meta);
    const plan = planSave(records, loaded);
    expect(plan.deletes).toEqual([{ list: 'sessions', key: 'dropped' }]);
    expect(plan.puts).toEqual([]);
  });

  it('writes a loaded session again whose id does not name the record it was read from', () => {
    const loaded = documentOf(2, 0);
    const [moved, kept] = loaded.sessions;
    // As read from a record whose id was stored with blanks around it, which the sanitiser trims.
    const storedKeys = [` ${moved.id} `, kept.id];
    const meta = { rest: {}, sessionKeys: storedKeys, intradayKeys: [], removed: [] };
    const plan = planSave(recordsAfterLoad(loaded, storedKeys, [], meta), loaded);
    expect(plan.puts.map((put) => put.key)).toEqual([moved.id]);
    expect(plan.deletes).toEqual([{ list: 'sessions', key: ` ${moved.id} ` }]);
  });
});
