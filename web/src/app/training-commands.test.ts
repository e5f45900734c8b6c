import { describe, expect, it } from 'vitest';
import { createEmptyAppState, type AppState } from '../state/document/app-state';
import {
  deleteIntradaySession,
  deleteSession,
  mergeTrainingPreferences,
} from '../state/document/document-operations';
import { dailyFixture } from '../testing/daily.fixtures';
import { fixedEnv } from '../testing/fixed-env';
import { intradayFixture } from '../testing/intraday.fixtures';
import {
  advanceIntradayDaily,
  finishDaily,
  finishIntradayDay,
  nextMinute,
  placeDailyOrder,
  setDailyAnnotations,
  stepDaily,
  tradeIntraday,
} from './training-commands';

const env = fixedEnv();

function documentOf(result: { document?: AppState }): AppState {
  if (result.document === undefined) throw new Error('the command built no document');
  return result.document;
}

function withDaily(closes: number[]) {
  const { bars, session } = dailyFixture(closes);
  const document: AppState = { ...createEmptyAppState(), sessions: [session] };
  return { bars, session, document };
}

describe('daily commands', () => {
  it('refuses an order without building a new document, and answers the message', () => {
    const { bars, session, document } = withDaily([10, 11, 12]);
    const result = placeDailyOrder(
      document,
      session.id,
      bars,
      { action: 'SELL', quantity: 100 },
      env,
    );
    expect(result.document).toBeUndefined();
    expect(result.message).not.toBe('');
  });

  it('stores a filled order and sets the last session', () => {
    const { bars, session, document } = withDaily([10, 11, 12]);
    const result = placeDailyOrder(
      document,
      session.id,
      bars,
      { action: 'BUY', quantity: 100 },
      env,
    );
    expect(result.message).toBe('委托已成交');
    expect(result.document?.sessions[0]).toMatchObject({ trades: [expect.anything()] });
    expect(result.document?.lastSessionId).toBe(session.id);
  });

  it('answers "没有活动训练" for a session that is gone', () => {
    const { bars, document } = withDaily([10, 11]);
    expect(placeDailyOrder(document, 'gone', bars, { action: 'BUY', quantity: 100 }, env)).toEqual({
      message: '没有活动训练',
    });
  });

  it('makes a summary when a step completes the session, replacing an earlier one, and then steps no more', () => {
    const { bars, session, document } = withDaily([10, 11]);
    const finished = finishDaily(document, session.id, bars, env);
    expect(finished.summary).toBeDefined();
    const early = documentOf(finished);
    const reopened = { ...early, sessions: [{ ...early.sessions[0], status: 'active' as const }] };
    const completed = stepDaily(reopened, session.id, bars, env);
    expect(completed.summary).toBeDefined();
    expect(completed.document?.summaries).toEqual([completed.summary]);
    expect(stepDaily(documentOf(completed), session.id, bars, env)).toEqual({});
  });

  it('stores drawings with the time of the change', () => {
    const { session, document } = withDaily([10, 11]);
    const result = setDailyAnnotations(
      document,
      session.id,
      [],
      fixedEnv([0.5], Date.UTC(2030, 0, 1)),
    );
    expect(result.document?.sessions[0].updatedAt).toBe('2030-01-01T00:00:00.000Z');
  });
});

describe('intraday commands', () => {
  const session = intradayFixture([
    [10, 10.1, 10.2],
    [10.3, 10.4, 10.5],
  ]);
  const document: AppState = { ...createEmptyAppState(), intradaySessions: [session] };

  it('stores a minute step and leaves the daily list alone', () => {
    const result = nextMinute(document, session.id, env);
    expect(result.document?.intradaySessions[0].currentBarIndex).toBe(1);
    expect(result.document?.sessions).toBe(document.sessions);
  });

  it('refuses a sale of nothing without a new document', () => {
    const result = tradeIntraday(document, session.id, { action: 'SELL', quantity: 100 }, env);
    expect(result.document).toBeUndefined();
    expect(result.message).not.toBe('');
  });

  it.each([
    ['a day that is not the last', document, '今日训练已结束'],
    [
      'the last day',
      { ...document, intradaySessions: [{ ...session, currentDayIndex: 1, currentBarIndex: 5 }] },
      '全部训练日已完成',
    ],
  ])('ends %s by hand and says so', (_name, start, message) => {
    const result = finishIntradayDay(start, session.id, env);
    expect(result.message).toBe(message);
    expect(result.document?.intradaySessions[0].status).not.toBe('active');
  });

  it('answers the daily step with its message', () => {
    const result = advanceIntradayDaily(document, session.id, env);
    expect(result.message).toBe('已推进一根日K，进入下一交易日');
    expect(result.document?.intradaySessions[0].currentDayIndex).toBe(1);
  });
});

describe('document operations', () => {
  it('removes a deleted daily session with its summaries and the last-session mark', () => {
    const { bars, session, document } = withDaily([10, 11]);
    const finished = documentOf(
      finishDaily({ ...document, lastSessionId: session.id }, session.id, bars, env),
    );
    const next = deleteSession(finished, session.id);
    expect(next.sessions).toEqual([]);
    expect(next.summaries).toEqual([]);
    expect(next).not.toHaveProperty('lastSessionId');
  });

  it('removes an intraday session and keeps the rest', () => {
    const session = intradayFixture([[10, 11]]);
    const next = deleteIntradaySession(
      { ...createEmptyAppState(), intradaySessions: [session], lastSessionId: 'x' },
      session.id,
    );
    expect(next.intradaySessions).toEqual([]);
    expect(next.lastSessionId).toBe('x');
  });

  it('merges preferences one level deep', () => {
    const start = {
      ...createEmptyAppState(),
      trainingPreferences: { intraday: { trainingDays: 5, hideDate: true }, intradayShowKdj: true },
    };
    const next = mergeTrainingPreferences(start, { intraday: { trainingDays: 9 } });
    expect(next.trainingPreferences).toEqual({
      intraday: { trainingDays: 9 },
      intradayShowKdj: true,
    });
  });
});
