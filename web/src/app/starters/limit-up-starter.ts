// A new limit-up board training: find a board event in recent history (of one instrument, or of a
// random sample of the market), then train over the complete minute days from the event on.

import { createIntradaySession, hasRealMinuteBars } from '../../engine/intraday-session';
import type { IntradaySession, IntradayTrainingConfig } from '../../engine/intraday-types';
import { findLimitUpEvents } from '../../engine/limit-up-events';
import type { LimitUpEvent } from '../../engine/limit-up-types';
import type { Bar, Instrument } from '../../market/market-types';
import { addCalendarDays, dayOfDate, earliestMarketDate, utcDayOf } from '../../market/date-text';
import { barsOnDays, completeDays, firstIndexOnOrAfter } from './complete-days';
import { mapWithConcurrency, shuffled } from './concurrency';
import { limitUpCandidates } from './instrument-choice';
import { dailyReferenceDepth } from './intraday-starter';
import { failure, messageOf, type StartOutcome, type StarterContext } from './starter-context';

export const limitUpScanSize = 100;
export const limitUpConcurrency = 8;
export const limitUpAttempts = 24;
/**
 * Calendar days asked for before the search window: a day is judged against the close before it
 * and labelled by the seal of the day before, so the window's first days need two trading days
 * ahead of them, across the longest market closure too.
 */
const limitUpJudgingMargin = 15;

export const notACandidate = '请选择一只正常上市的非ST股票';
export const noEventForInstrument = '该股票近期没有符合条件的涨停事件';
export const noEventInScan = '本次随机扫描没有找到可训练的涨停事件，请再试一次';
export const limitUpFailed = '涨停板训练创建失败';

export function noMinuteDaysForEvents(days: number): string {
  return `找到了涨停事件，但没有连续${days}个完整交易日的1分钟行情，请缩短天数或更换标的`;
}

/** Whole days, halves upwards; an absent or zero value is one day, at most thirty. */
export function limitUpTrainingDays(value: number | undefined): number {
  const rounded = Math.round(Number.isFinite(value) ? (value as number) : 0);
  return Math.min(30, Math.max(1, rounded === 0 ? 1 : rounded));
}

/** How far back, in calendar days, the board events are searched. */
export function limitUpLookbackDays(days: number): number {
  return Math.max(120, 3 * days + 45);
}

interface Hit {
  instrument: Instrument;
  event: LimitUpEvent;
}

export async function startLimitUp(
  config: IntradayTrainingConfig,
  context: StarterContext,
): Promise<StartOutcome<IntradaySession>> {
  const candidates = limitUpCandidates(context.instruments);
  let chosen: Instrument | undefined;
  if (config.instrumentMode === 'specified') {
    chosen = candidates.find((instrument) => instrument.code === config.instrumentCode);
    if (chosen === undefined) return failure(notACandidate);
  }
  try {
    const days = limitUpTrainingDays(config.trainingDays);
    const end = utcDayOf(context.env.now());
    const windowStart = addCalendarDays(end, -limitUpLookbackDays(days));
    const judgedFrom = addCalendarDays(windowStart, -limitUpJudgingMargin);
    const pool = chosen
      ? [chosen]
      : shuffled(candidates, context.env.random).slice(0, limitUpScanSize);

    const scans = await mapWithConcurrency(
      pool,
      limitUpConcurrency,
      async (instrument): Promise<Hit[]> => {
        try {
          const bars = await context.fetchBars(instrument.code, 'day', judgedFrom, end);
          return findLimitUpEvents(bars, instrument.code, config.limitUpPattern ?? 'all')
            .filter((event) => event.date >= windowStart)
            .map((event) => ({ instrument, event }));
        } catch {
          return [];
        }
      },
    );
    const hits = scans.flat();
    if (hits.length === 0) return failure(chosen ? noEventForInstrument : noEventInScan);

    for (const hit of shuffled(hits, context.env.random).slice(0, limitUpAttempts)) {
      const session = await trainOnEvent(hit, days, config, context);
      if (session !== undefined) return { ok: true, session };
    }
    return failure(noMinuteDaysForEvents(days));
  } catch (error) {
    return failure(messageOf(error, limitUpFailed));
  }
}

/** The session for one event, or none when its minute data cannot carry the training. */
async function trainOnEvent(
  { instrument, event }: Hit,
  days: number,
  config: IntradayTrainingConfig,
  context: StarterContext,
): Promise<IntradaySession | undefined> {
  const code = instrument.code;
  const eventDay = event.date;
  let minutes: Bar[];
  try {
    minutes = await context.fetchBars(
      code,
      'minute1',
      addCalendarDays(eventDay, -2),
      addCalendarDays(eventDay, 2 * days + 20),
    );
  } catch {
    minutes = [];
  }
  if (!hasRealMinuteBars(minutes)) return undefined;
  const complete = completeDays(minutes);
  if (!complete.includes(eventDay)) return undefined;
  const trainingDays = complete.filter((day) => day >= eventDay).slice(0, days);
  if (trainingDays.length < days) return undefined;
  const lastDay = trainingDays[trainingDays.length - 1];

  // This request is not skipped on failure: it ends the whole start with its message.
  const daily = await context.fetchBars(code, 'day', earliestMarketDate, lastDay);
  const e = daily.findIndex((bar) => dayOfDate(bar.date) === eventDay);
  // Without the event's own daily bar there is no previous close to judge the board by.
  if (e < 0) return undefined;
  const g = firstIndexOnOrAfter(daily, lastDay);
  const reference = daily.slice(Math.max(0, e - dailyReferenceDepth), Math.max(e + 1, g + 1));
  const session = createIntradaySession(
    code,
    barsOnDays(minutes, trainingDays),
    reference,
    { ...config, trainingKind: 'limit-up', trainingDays: days, startDate: eventDay },
    context.env,
  );
  return { ...session, eventDate: eventDay, limitUpPattern: event.pattern };
}
