// What the training screens ask of the app root, as commands: the latest document and the input
// in, the new document (or none: nothing changes) and the answer for the screen out. Sessions are
// looked up by id in the document given, so a command never works on a stale copy; a refused
// order or step builds no new document at all.

import type { Bar } from '../market/market-types';
import type { EngineEnv } from '../engine/engine-env';
import { timestamp } from '../engine/engine-env';
import type { Annotation } from '../engine/annotation';
import { executeOrder } from '../engine/daily-orders';
import { advanceBar, finishSession } from '../engine/daily-stepping';
import { summarizeSession } from '../engine/daily-summary';
import type { OrderTicket, TrainingSession, TrainingSummary } from '../engine/daily-types';
import { continueToNextDay, endTradingDay } from '../engine/intraday-days';
import { executeIntradayOrder } from '../engine/intraday-orders';
import { advanceDailyBar, nextMinuteBar } from '../engine/intraday-stepping';
import type { IntradaySession } from '../engine/intraday-types';
import type { AppState } from '../state/document/app-state';
import {
  replaceSummary,
  upsertIntradaySession,
  upsertSession,
} from '../state/document/document-operations';
import { wholeDaily, wholeIntraday } from '../state/document/session-heads';

export interface CommandResult {
  /** Absent when the document stays as it is. */
  document?: AppState;
  /** The text the screen shows, for commands that answer one. */
  message?: string;
  /** A summary to show in the completion dialog. */
  summary?: TrainingSummary;
}

export const noActiveTraining = '没有活动训练';
export const allDaysDone = '全部训练日已完成';
export const dayDone = '今日训练已结束';

/** Commands run only on a session the document holds whole (opened); never on a head. */
function dailySession(document: AppState, id: string): TrainingSession | undefined {
  return wholeDaily(document.sessions, id);
}

function intradaySession(document: AppState, id: string): IntradaySession | undefined {
  return wholeIntraday(document.intradaySessions ?? [], id);
}

function withSummary(
  document: AppState,
  session: TrainingSession,
  bars: readonly Bar[],
  env: EngineEnv,
): CommandResult {
  const summary = summarizeSession(session, bars, env);
  return { document: replaceSummary(upsertSession(document, session), summary), summary };
}

/** One bar forward; a step on a completed session does nothing (a stale autoplay tick, say). */
export function stepDaily(
  document: AppState,
  id: string,
  bars: readonly Bar[],
  env: EngineEnv,
): CommandResult {
  const session = dailySession(document, id);
  if (session === undefined || session.status === 'completed') return {};
  const stepped = advanceBar(session, bars, env);
  if (stepped.status === 'completed') return withSummary(document, stepped, bars, env);
  return { document: upsertSession(document, stepped) };
}

export function placeDailyOrder(
  document: AppState,
  id: string,
  bars: readonly Bar[],
  order: OrderTicket,
  env: EngineEnv,
): CommandResult {
  const session = dailySession(document, id);
  if (session === undefined) return { message: noActiveTraining };
  const result = executeOrder(session, bars, order, env);
  return result.ok
    ? { document: upsertSession(document, result.session), message: result.message }
    : { message: result.message };
}

export function finishDaily(
  document: AppState,
  id: string,
  bars: readonly Bar[],
  env: EngineEnv,
): CommandResult {
  const session = dailySession(document, id);
  if (session === undefined) return {};
  return withSummary(document, finishSession(session, bars, env), bars, env);
}

export function setDailyAnnotations(
  document: AppState,
  id: string,
  annotations: Annotation[],
  env: EngineEnv,
): CommandResult {
  const session = dailySession(document, id);
  if (session === undefined) return {};
  return {
    document: upsertSession(document, { ...session, annotations, updatedAt: timestamp(env) }),
  };
}

function storeIntraday(
  document: AppState,
  before: IntradaySession,
  after: IntradaySession,
): AppState | undefined {
  return after === before ? undefined : upsertIntradaySession(document, after);
}

export function nextMinute(document: AppState, id: string, env: EngineEnv): CommandResult {
  const session = intradaySession(document, id);
  if (session === undefined) return {};
  const next = storeIntraday(document, session, nextMinuteBar(session, env));
  return next === undefined ? {} : { document: next };
}

type IntradayResult = { ok: boolean; message: string; session: IntradaySession };

function answered(
  document: AppState,
  id: string,
  run: (session: IntradaySession) => IntradayResult,
): CommandResult {
  const session = intradaySession(document, id);
  if (session === undefined) return { message: noActiveTraining };
  const result = run(session);
  return result.ok
    ? { document: upsertIntradaySession(document, result.session), message: result.message }
    : { message: result.message };
}

export function advanceIntradayDaily(
  document: AppState,
  id: string,
  env: EngineEnv,
): CommandResult {
  return answered(document, id, (session) => advanceDailyBar(session, env));
}

export function continueIntradayDay(document: AppState, id: string, env: EngineEnv): CommandResult {
  return answered(document, id, (session) => continueToNextDay(session, env));
}

export function tradeIntraday(
  document: AppState,
  id: string,
  order: OrderTicket,
  env: EngineEnv,
): CommandResult {
  return answered(document, id, (session) => executeIntradayOrder(session, order, env));
}

/** Ending a day by hand always stores what the engine answers. */
export function finishIntradayDay(document: AppState, id: string, env: EngineEnv): CommandResult {
  const session = intradaySession(document, id);
  if (session === undefined) return { message: noActiveTraining };
  const ended = endTradingDay(session, env);
  return {
    document: upsertIntradaySession(document, ended),
    message: ended.status === 'completed' ? allDaysDone : dayDone,
  };
}
