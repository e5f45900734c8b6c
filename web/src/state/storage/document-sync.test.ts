import { describe, expect, it } from 'vitest';
import type { TrainingSession, TrainingSummary } from '../../engine/daily-types';
import { capacityDailySession } from '../../testing/capacity-document';
import type { AppState } from '../document/app-state';
import { createEmptyAppState } from '../document/app-state';
import { planSave, recordName, type SavedRecords } from './document-records';
import { rebaseDocument, type ExternalRecords } from './document-sync';
import { advanceClock, changesSince } from './record-clock';
import type { StoredSession } from '../document/session-heads';

const stored = capacityDailySession(1, 30);
const blindSession = (id: string): TrainingSession => ({
  ...stored,
  id,
  currentIndex: 250,
  updatedAt: '2026-03-04T06:00:00.000Z',
});
const summary = (sessionId: string, { returnRate = 10 } = {}): TrainingSummary => ({
  sessionId,
  instrumentCode: stored.instrumentCode,
  startDate: '2020-01-02',
  endDate: '2021-03-04',
  initialCash: 1_000_000,
  finalEquity: 1_100_000,
  returnRate,
  maxDrawdown: 4,
  winRate: 50,
  tradeCount: 4,
  completedAt: '2026-03-05T00:00:00.000Z',
});
const a = blindSession('a');
const b = blindSession('b');
const base: AppState = {
  ...createEmptyAppState(),
  sessions: [a, b],
  summaries: [summary('a')],
  lastSessionId: 'a',
};
const synced: SavedRecords = planSave(undefined, base).after;

function external(
  changes: Partial<ExternalRecords> & { sessions?: Map<string, StoredSession | null> },
): ExternalRecords {
  return { sessions: new Map(), intradaySessions: new Map(), ...changes };
}

const later = (
  session: typeof a,
  currentIndex: number,
  updatedAt = '2099-01-01T00:00:00.000Z',
) => ({ ...session, currentIndex, updatedAt });

describe('rebaseDocument', () => {
  it.each<[string, AppState, ExternalRecords, (result: AppState) => void]>([
    [
      'takes a record only the other window changed',
      base,
      external({ sessions: new Map([['a', later(a, 260)]]) }),
      (result) => expect(result.sessions.map((s) => s.currentIndex)).toEqual([260, 250]),
    ],
    [
      'keeps its own change where it is further along',
      { ...base, sessions: [later(a, 270), b] },
      external({ sessions: new Map([['a', later(a, 260)]]) }),
      (result) => expect(result.sessions[0].currentIndex).toBe(270),
    ],
    [
      'gives way to the copy already written on a tie, and to one further along',
      { ...base, sessions: [later(a, 255, '2099-01-01T00:00:00.000Z'), b] },
      external({ sessions: new Map([['a', later(a, 260, '2098-01-01T00:00:00.000Z')]]) }),
      (result) => expect(result.sessions[0].currentIndex).toBe(260),
    ],
    [
      'drops a session the other window deleted, even one changed here',
      { ...base, sessions: [later(a, 251), b] },
      external({
        sessions: new Map([['a', null]]),
        meta: {
          ...synced.meta,
          sessionKeys: ['b'],
          removed: [recordName('sessions', 'a')],
          rest: { ...synced.meta.rest, summaries: [] },
        },
      }),
      (result) => {
        expect(result.sessions.map((s) => s.id)).toEqual(['b']);
        expect(result.summaries).toEqual([]);
      },
    ],
    [
      'keeps its own deletion against the other window’s change',
      { ...base, sessions: [b] },
      external({ sessions: new Map([['a', later(a, 300)]]) }),
      (result) => expect(result.sessions.map((s) => s.id)).toEqual(['b']),
    ],
    [
      'keeps its own deletion against the result the other window wrote for it',
      { ...base, sessions: [a] },
      external({
        sessions: new Map([['b', { ...later(b, 300), status: 'completed' as const }]]),
        meta: {
          ...synced.meta,
          rest: { ...synced.meta.rest, summaries: [base.summaries[0], summary('b')] },
        },
      }),
      (result) => {
        expect(result.sessions.map((s) => s.id)).toEqual(['a']);
        expect(result.summaries).toEqual(base.summaries);
      },
    ],
    [
      'adds the other window’s new session after its own order, and keeps its own new one',
      { ...base, sessions: [a, b, blindSession('mine')] },
      external({
        sessions: new Map([['theirs', blindSession('theirs')]]),
        meta: { ...synced.meta, sessionKeys: ['a', 'b', 'theirs'] },
      }),
      (result) => expect(result.sessions.map((s) => s.id)).toEqual(['a', 'b', 'theirs', 'mine']),
    ],
    [
      'takes each field from the window that changed it and joins the summaries by session',
      {
        ...base,
        lastSessionId: 'b',
        summaries: [base.summaries[0], summary('b', { returnRate: 3 })],
      },
      external({
        meta: {
          ...synced.meta,
          rest: {
            ...synced.meta.rest,
            chartSettingsVersion: 1,
            summaries: [summary('a', { returnRate: 9 })],
          },
        },
      }),
      (result) => {
        expect(result.lastSessionId).toBe('b');
        expect(result.chartSettingsVersion).toBe(1);
        expect(result.summaries.map((s: TrainingSummary) => [s.sessionId, s.returnRate])).toEqual([
          ['a', 9],
          ['b', 3],
        ]);
      },
    ],
  ])('%s', (_name, document, change, check) => {
    check(rebaseDocument(document, synced, change));
  });

  it('answers the same document when nothing it holds changed', () => {
    expect(rebaseDocument(base, synced, external({ sessions: new Map([['a', a]]) }))).toBe(base);
  });
});

describe('the records clock', () => {
  const clock = advanceClock(
    advanceClock(
      advanceClock(undefined, ['x'], () => 'e'),
      ['y'],
      () => 'e',
    ),
    ['z'],
    () => 'e',
  );
  const epoch = clock?.epoch;

  it.each<[string, Parameters<typeof changesSince>[1], Set<number>, string[] | 'unknown']>([
    ['nothing since the revision seen', { epoch, rev: 3 }, new Set(), []],
    [
      'the records written since, leaving out its own writes',
      { epoch, rev: 1 },
      new Set([3]),
      ['y'],
    ],
    ['unknown once the database is another one', { epoch: 'other', rev: 3 }, new Set(), 'unknown'],
    ['unknown for a revision the clock never reached', { epoch, rev: 9 }, new Set(), 'unknown'],
  ])('tells %s', (_name, seen, own, expected) => {
    const changes = changesSince(clock, seen, own);
    expect(changes === 'unknown' ? changes : [...changes]).toEqual(expected);
  });

  it('forgets the oldest writes, and then cannot tell', () => {
    let long = clock;
    for (let index = 0; index < 200; index += 1)
      long = advanceClock(long, [`n${index}`], () => 'e');
    expect(changesSince(long, { epoch, rev: 3 })).toBe('unknown');
    expect(changesSince(long, { epoch, rev: 190 })).toEqual(
      new Set(Array.from({ length: 13 }, (_, i) => `n${187 + i}`)),
    );
  });
});
