// A new double-blind training over daily bars.

import { createTrainingSession } from '../../engine/daily-session';
import type { TrainingConfig, TrainingSession } from '../../engine/daily-types';
import { earliestMarketDate, utcDayOf } from '../../market/date-text';
import { chooseInstrument } from './instrument-choice';
import { failure, messageOf, type StartOutcome, type StarterContext } from './starter-context';

/** A daily training needs more than its history plus this many bars. */
export const dailyHistoryMargin = 20;

export const noInstrumentForDaily = '联网行情股票列表不可用，请先配置商业行情服务。';
export const notEnoughDailyBars = '该股票可用行情不足，无法创建训练。';
export const dailyBarsFailed = '联网行情读取失败';

export async function startDaily(
  config: TrainingConfig,
  context: StarterContext,
): Promise<StartOutcome<TrainingSession>> {
  const instrument = chooseInstrument(
    context.instruments,
    config.instrumentMode,
    config.instrumentCode,
    context.env.random,
  );
  if (instrument === undefined) return failure(context.dataStatus || noInstrumentForDaily);
  try {
    // Up to today: a random start draws from all of the history, whatever range an earlier
    // choice left in the configuration; a chosen range ends where the trainee said.
    const end =
      config.dateMode === 'specified' && config.endDate
        ? config.endDate
        : utcDayOf(context.env.now());
    const bars = await context.fetchBars(instrument.code, 'day', earliestMarketDate, end);
    if (bars.length <= config.historyDays + dailyHistoryMargin) return failure(notEnoughDailyBars);
    context.rememberBars(instrument.code, bars);
    return { ok: true, session: createTrainingSession(instrument.code, bars, config, context.env) };
  } catch (error) {
    return failure(messageOf(error, dailyBarsFailed));
  }
}
