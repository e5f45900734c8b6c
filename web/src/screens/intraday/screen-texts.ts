// The screen's texts that depend on the session: the title and its subline, the step button of
// each tab, and the day button of each status.

import { limitUpPatternLabel } from '../../engine/limit-up-labels';
import type { IntradaySession, IntradaySessionStatus } from '../../engine/intraday-types';

export type ScreenTab = 'intraday' | 'daily';

export function screenTitle(limitUpKind: boolean): string {
  return limitUpKind ? '涨停板训练' : '分时做T训练';
}

/** "第 2 / 5 个交易日" while the date is hidden, else "2024-03-05 · 第 2 / 5 天", plus the pattern. */
export function screenSubline(
  session: IntradaySession,
  dateHidden: boolean,
  limitUpKind: boolean,
): string {
  const d = session.currentDayIndex + 1;
  const n = session.tradingDates.length;
  const day = session.tradingDates[session.currentDayIndex] ?? '';
  const line = dateHidden ? `第 ${d} / ${n} 个交易日` : `${day} · 第 ${d} / ${n} 天`;
  return limitUpKind ? `${line} · ${limitUpPatternLabel(session.limitUpPattern ?? '')}` : line;
}

export function stepLabel(tab: ScreenTab): string {
  return tab === 'daily' ? '下一根K线' : '下一根（1分钟）';
}

export type DayAction = 'finish' | 'continue' | 'review';

export interface DayButton {
  action: DayAction;
  className: 'intraday-finish-day' | 'intraday-next-day';
  label: string;
}

export function dayButtonOf(status: IntradaySessionStatus): DayButton {
  switch (status) {
    case 'active':
      return { action: 'finish', className: 'intraday-finish-day', label: '结束今日' };
    case 'day-ended':
      return { action: 'continue', className: 'intraday-next-day', label: '下一交易日' };
    case 'completed':
    default:
      // A stored status this version does not know: the trainee can still leave for the records.
      return { action: 'review', className: 'intraday-next-day', label: '查看总复盘' };
  }
}
