// A new double-blind training over daily bars.

import { createTrainingSession } from '../../engine/daily-session';
import type { TrainingConfig, TrainingSession } from '../../engine/daily-types';
import type { Bar } from '../../market/market-types';
import { dayOfDate, earliestMarketDate, utcDayOf } from '../../market/date-text';
import { chooseInstrument } from './instrument-choice';
import { failure, messageOf, type StartOutcome, type StarterContext } from './starter-context';

/** A daily training needs more than its history plus this many bars. */
export const dailyHistoryMargin = 20;

export const noInstrumentForDaily = '联网行情股票列表不可用，请先配置商业行情服务。';
export const notEnoughDailyBars = '该股票可用行情不足，无法创建训练。';
export const dailyBarsFailed = '联网行情读取失败';

/** The imported series of a code up to `end`, as a request for that range would answer it. */
function importedUpTo(
  context: StarterContext,
  code: string,
  end: string,
): readonly Bar[] | undefined {
  const imported = context.importedBars(code);
  if (imported === undefined) return undefined;
  const after = imported.findIndex((bar) => dayOfDate(bar.date) > end);
  return after < 0 ? imported : imported.slice(0, after);
}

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
  const { code } = instrument;
  try {
    // Up to today: a random start draws from all of the history, whatever range an earlier
    // choice left in the configuration; a chosen range ends where the trainee said.
    const end =
      config.dateMode === 'specified' && config.endDate
        ? config.endDate
        : utcDayOf(context.env.now());
    // The screen shows an imported series in place of a fetched one, and every order fills on
    // what it shows, so the session is made on that series: its indexes would point elsewhere in
    // any other. One that another window imported while the request was on the way counts too.
    const fetched =
      context.importedBars(code) === undefined
        ? await context.fetchBars(code, 'day', earliestMarketDate, end)
        : undefined;
    const bars = importedUpTo(context, code, end) ?? fetched ?? [];
    if (bars.length <= config.historyDays + dailyHistoryMargin) return failure(notEnoughDailyBars);
    if (bars === fetched) context.rememberBars(code, fetched);
    return { ok: true, session: createTrainingSession(code, bars, config, context.env) };
  } catch (error) {
    return failure(messageOf(error, dailyBarsFailed));
  }
}
