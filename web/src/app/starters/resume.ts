// Bringing a stored session back onto the screen.

import { seriesCoversSession } from '../../engine/daily-coverage';
import type { TrainingSession } from '../../engine/daily-types';
import { timestamp } from '../../engine/engine-env';
import { hasRealMinuteBars, minutesOnDays } from '../../engine/intraday-session';
import type { IntradaySession } from '../../engine/intraday-types';
import type { Bar } from '../../market/market-types';
import { dayOfDate, earliestMarketDate, utcDayOf } from '../../market/date-text';
import { failure, messageOf, type StartOutcome, type StarterContext } from './starter-context';

export const dailyResumeFailed = '联网行情读取失败';
export const oldSessionNotCovered =
  '这条旧训练使用5分钟数据，当前1分钟行情源已无法覆盖其日期，请新建一条分时训练';
export const upgradeFailed = '旧分时训练升级失败';

/**
 * A minute bar's day, hours and minutes: the old bars never carried seconds, a 1-minute source may
 * write them, and "10:05:00" sorts after "10:05" while naming the same minute.
 */
function minuteOf(date: string): string {
  return date.slice(0, 'YYYY-MM-DD HH:MM'.length);
}

/** Why an imported daily series cannot drive the session. */
export function importedSeriesFault(
  code: string,
  bars: readonly Bar[],
  session: TrainingSession,
): string {
  const first = bars[0];
  if (
    bars.length > session.endIndex &&
    first !== undefined &&
    session.historyStartDate !== undefined
  ) {
    // A running session that hides its date must not learn it here: from its first day a trainee
    // could count the bars to the one on screen.
    if (session.config.hideDate !== false && session.status !== 'completed') {
      const earlier = dayOfDate(first.date) < session.historyStartDate;
      return `导入的 ${code} 行情开始得比这条训练的行情${earlier ? '早' : '晚'}，无法继续；请重新导入完整的行情`;
    }
    return `导入的 ${code} 行情从 ${dayOfDate(first.date)} 开始，这条训练的行情从 ${session.historyStartDate} 开始，无法继续；请重新导入完整的行情`;
  }
  return `导入的 ${code} 行情只有 ${bars.length} 根K线，这条训练需要 ${session.endIndex + 1} 根，无法继续；请重新导入完整的行情`;
}

/**
 * A series fetched from the market's first day, from the session's own first day on: a service
 * that has learnt of earlier days since answers them too, and they would shift every index.
 */
function fromFirstDay(bars: Bar[], session: TrainingSession): Bar[] {
  const first = session.historyStartDate;
  if (first === undefined || bars.length === 0 || dayOfDate(bars[0].date) >= first) return bars;
  const at = bars.findIndex((bar) => dayOfDate(bar.date) === first);
  return at < 0 ? bars : bars.slice(at);
}

/**
 * The daily series the session needs: the one in memory when it covers the session, else a fresh
 * fetch, which must cover it too (a later training of the same instrument may have fetched a
 * shorter range).
 */
export async function resumeDaily(
  session: TrainingSession,
  context: StarterContext,
): Promise<StartOutcome<TrainingSession>> {
  const code = session.instrumentCode;
  // An imported series stays in front of anything fetched, so fetching cannot mend one that falls
  // short: the trainee is told what is missing instead.
  const onImported = (imported: readonly Bar[]): StartOutcome<TrainingSession> =>
    seriesCoversSession(imported, session)
      ? { ok: true, session }
      : failure(importedSeriesFault(code, imported, session));
  const imported = context.importedBars(code);
  if (imported !== undefined) return onImported(imported);
  // A session of an earlier version does not say where its series began, so a series in memory
  // (fetched from the market's first day by a newer start) could shift every index: it is fetched
  // again from where that version fetched it.
  if (
    session.historyStartDate !== undefined &&
    seriesCoversSession(context.cachedBars(code), session)
  )
    return { ok: true, session };
  try {
    const start = session.historyStartDate
      ? earliestMarketDate
      : (session.config.startDate ?? '2010-01-01');
    const end =
      session.config.dateMode === 'specified' && session.config.endDate
        ? session.config.endDate
        : utcDayOf(context.env.now());
    const bars = fromFirstDay(await context.fetchBars(code, 'day', start, end), session);
    // One that another window imported while the request was on the way is what the screen shows.
    const importedMeanwhile = context.importedBars(code);
    if (importedMeanwhile !== undefined) return onImported(importedMeanwhile);
    // Kept only when it drives this session: in place of the series of a session that another
    // resume has put on screen meanwhile, a useless one would take that screen away.
    if (!seriesCoversSession(bars, session)) return failure(dailyResumeFailed);
    context.rememberBars(code, bars);
    return { ok: true, session };
  } catch (error) {
    return failure(messageOf(error, dailyResumeFailed));
  }
}

/** Sessions of earlier versions carried another position mode; they continue in the only one left. */
function withFreePositions(session: IntradaySession, now: string): IntradaySession {
  if (session.config.positionMode === 'free') return session;
  return {
    ...session,
    config: { ...session.config, positionMode: 'free', allowT0: Boolean(session.config.allowT0) },
    updatedAt: now,
  };
}

/**
 * The session to continue with; `changed` says whether it differs from the stored one (an upgraded
 * position mode, or 5-minute bars replaced by 1-minute bars of the same days).
 */
export async function resumeIntraday(
  stored: IntradaySession,
  context: StarterContext,
): Promise<StartOutcome<IntradaySession> & { changed?: boolean }> {
  const now = timestamp(context.env);
  const session = withFreePositions(stored, now);
  if (hasRealMinuteBars(stored.minuteBars))
    return { ok: true, session, changed: session !== stored };
  try {
    const dates = session.tradingDates;
    const wanted = new Set(dates);
    const fetched = await context.fetchBars(
      stored.instrumentCode,
      'minute1',
      dates[0] ?? '',
      dates[dates.length - 1] ?? '',
    );
    // Each minute once and in time order, as a new session keeps them.
    const minuteBars = minutesOnDays(fetched, wanted);
    if (minuteBars.length === 0 || !hasRealMinuteBars(minuteBars))
      return failure(oldSessionNotCovered);
    // The day on screen without minutes would put the session on another day's bar, where orders
    // fill at that day's prices. A later day without them only ends the play there, as any next
    // day the source cannot answer does, so the days before it stay playable.
    const onScreen = dates[Math.max(0, session.currentDayIndex)];
    if (onScreen !== undefined && !minuteBars.some((bar) => dayOfDate(bar.date) === onScreen))
      return failure(oldSessionNotCovered);

    // The position is taken on the current trading day, so the bar index and the day index keep
    // agreeing even when the stored current bar is missing or lies on another day.
    const currentDay = dates[session.currentDayIndex] ?? dayOfDate(minuteBars[0].date);
    const storedBar = stored.minuteBars[stored.currentBarIndex];
    const firstOfDay = minuteBars.findIndex((bar) => dayOfDate(bar.date) === currentDay);
    const position =
      storedBar !== undefined && dayOfDate(storedBar.date) === currentDay
        ? minuteOf(storedBar.date)
        : minuteOf(minuteBars[Math.max(0, firstOfDay)]?.date ?? minuteBars[0].date);
    let currentBarIndex = 0;
    minuteBars.forEach((bar, index) => {
      if (minuteOf(bar.date) <= position) currentBarIndex = index;
    });
    if (firstOfDay >= 0) currentBarIndex = Math.max(currentBarIndex, firstOfDay);

    const byDate = new Map<string, number>();
    minuteBars.forEach((bar, index) => {
      if (!byDate.has(minuteOf(bar.date))) byDate.set(minuteOf(bar.date), index);
    });
    const trades = session.trades.map((trade) => ({
      ...trade,
      barIndex: byDate.get(minuteOf(trade.date)) ?? currentBarIndex,
    }));
    return {
      ok: true,
      session: { ...session, minuteBars, currentBarIndex, trades, updatedAt: now },
      changed: true,
    };
  } catch (error) {
    return failure(messageOf(error, upgradeFailed));
  }
}
