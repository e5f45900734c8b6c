// A new intraday training over real 1-minute bars of consecutive complete trading days.

import { createIntradaySession, hasRealMinuteBars } from '../../engine/intraday-session';
import type { IntradaySession, IntradayTrainingConfig } from '../../engine/intraday-types';
import { earliestMarketDate, dayOfDate, utcDayOf } from '../../market/date-text';
import { barsOnDays, completeDays, firstIndexOnOrAfter } from './complete-days';
import { chooseInstrument } from './instrument-choice';
import { failure, messageOf, type StartOutcome, type StarterContext } from './starter-context';

/** An intraday training needs at least its days plus this many daily bars. */
export const intradayHistoryMargin = 121;
/** Daily bars kept before the first training day for the reference chart. */
export const dailyReferenceDepth = 260;
/** First day of 1-minute data asked for when the trainee chose no start date. */
export const defaultMinuteDataStart = '2026-01-05';

export const noInstrumentForIntraday = '联网行情股票列表不可用';
export const notEnoughHistory = '该股票历史行情不足，无法创建连续分时训练';
export const noRealMinutes = '行情服务未返回真实1分钟数据，请稍后重试';
export const noCompleteDay = '当前行情源没有可用的完整分时交易日，请稍后重试';
export const intradayFailed = '分时行情读取失败';

export function startOutsideCompleteDays(first: string, last: string): string {
  return `当前分钟行情支持${first}至${last}，请调整开始日期`;
}

/**
 * A chosen start after the last minute day finds no minutes at all: that is the trainee's choice,
 * not the service's fault, so the days the service does hold are named.
 */
async function outsideMinuteRange(
  context: StarterContext,
  code: string,
  lastDay: string,
): Promise<string> {
  const minutes = await context.fetchBars(code, 'minute1', defaultMinuteDataStart, lastDay);
  const complete = hasRealMinuteBars(minutes) ? completeDays(minutes) : [];
  return complete.length === 0
    ? noRealMinutes
    : startOutsideCompleteDays(complete[0], complete[complete.length - 1]);
}

export async function startIntraday(
  config: IntradayTrainingConfig,
  context: StarterContext,
): Promise<StartOutcome<IntradaySession>> {
  const instrument = chooseInstrument(
    context.instruments,
    config.instrumentMode,
    config.instrumentCode,
    context.env.random,
  );
  if (instrument === undefined) return failure(context.dataStatus || noInstrumentForIntraday);
  const code = instrument.code;
  try {
    const daily = await context.fetchBars(
      code,
      'day',
      earliestMarketDate,
      utcDayOf(context.env.now()),
    );
    if (daily.length < config.trainingDays + intradayHistoryMargin)
      return failure(notEnoughHistory);

    const lastDay = dayOfDate(daily[daily.length - 1].date);
    const chosenStart =
      config.dateMode === 'specified' && config.startDate ? config.startDate : undefined;
    const minutes = await context.fetchBars(
      code,
      'minute1',
      chosenStart ?? defaultMinuteDataStart,
      lastDay,
    );
    if (!hasRealMinuteBars(minutes)) {
      return failure(
        chosenStart === undefined
          ? noRealMinutes
          : await outsideMinuteRange(context, code, lastDay),
      );
    }

    const complete = completeDays(minutes);
    if (complete.length === 0) return failure(noCompleteDay);
    const n = Math.min(config.trainingDays, complete.length);

    let first: number;
    if (chosenStart !== undefined) {
      first = complete.findIndex((day) => day >= chosenStart);
      if (first < 0 || complete.length - first < n) {
        return failure(startOutsideCompleteDays(complete[0], complete[complete.length - 1]));
      }
    } else {
      first = Math.min(
        complete.length - n,
        Math.floor(context.env.random() * (complete.length - n + 1)),
      );
    }

    const days = complete.slice(first, first + n);
    const h = firstIndexOnOrAfter(daily, days[0]);
    const j = firstIndexOnOrAfter(daily, days[days.length - 1]);
    const reference = daily.slice(Math.max(0, h - dailyReferenceDepth), j + 1);
    const session = createIntradaySession(
      code,
      barsOnDays(minutes, days),
      reference,
      { ...config, trainingDays: n },
      context.env,
    );
    return { ok: true, session };
  } catch (error) {
    return failure(messageOf(error, intradayFailed));
  }
}
