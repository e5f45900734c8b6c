// The rows of the records table: the latest nine sessions of the chosen kind, newest first, each
// with the texts of its eight cells and what a click on it does.

import { defaultTrainingConfig } from '../../engine/daily-config';
import type { TrainingSummary } from '../../engine/daily-types';
import { limitUpPatternLabel } from '../../engine/limit-up-labels';
import { dayOfDate } from '../../market/date-text';
import type { Instrument } from '../../market/market-types';
import type { StoredDailySession, StoredIntradaySession } from '../../state/document/session-heads';
import type { RecordCategory } from '../record-category';
import { formatMoney, formatSignedPercent, returnClass } from './record-format';
import { recordEquity, recordReturn } from './record-equity';
import { sessionsOfKind } from './record-kinds';

export const RECORD_ROW_LIMIT = 9;

export interface RecordSources {
  instruments: readonly Instrument[];
  sessions: readonly StoredDailySession[];
  summaries: readonly TrainingSummary[];
  intradaySessions: readonly StoredIntradaySession[];
}

export interface RecordCells {
  id: string;
  date: string;
  instrument: string;
  range: string;
  initialAssets: string;
  finalAssets: string;
  returnText: string;
  returnClass: 'profit' | 'loss';
  /** The classes of the status dot. */
  statusDot: string;
  statusText: string;
  rowTooltip: string;
  deleteTooltip: string;
}

export type RecordEntry =
  | { kind: 'blind'; session: StoredDailySession; cells: RecordCells }
  | { kind: 'intraday' | 'limit-up'; session: StoredIntradaySession; cells: RecordCells };

/** Every session of the kind, in stored order (the newest last). */
export function recordsOfKind(
  kind: RecordCategory,
  sources: Pick<RecordSources, 'sessions' | 'intradaySessions'>,
): readonly (StoredDailySession | StoredIntradaySession)[] {
  return kind === 'blind' ? sources.sessions : sessionsOfKind(kind, sources.intradaySessions);
}

export function recordEntries(kind: RecordCategory, sources: RecordSources): RecordEntry[] {
  const names = instrumentNames(sources.instruments);
  if (kind === 'blind') {
    return latestFirst(sources.sessions).map((session) => ({
      kind,
      session,
      cells: blindCells(session, findSummary(sources.summaries, session.id), names),
    }));
  }
  return latestFirst(sessionsOfKind(kind, sources.intradaySessions)).map((session) => ({
    kind,
    session,
    cells: intradayCells(kind, session, names),
  }));
}

function latestFirst<T>(list: readonly T[]): T[] {
  return list.slice(-RECORD_ROW_LIMIT).reverse();
}

/** The first instrument of a code wins, as everywhere the list is searched. */
function instrumentNames(instruments: readonly Instrument[]): Map<string, string> {
  const names = new Map<string, string>();
  for (const instrument of instruments) {
    if (!names.has(instrument.code)) names.set(instrument.code, instrument.name);
  }
  return names;
}

function findSummary(
  summaries: readonly TrainingSummary[],
  sessionId: string,
): TrainingSummary | undefined {
  return summaries.find((summary) => summary.sessionId === sessionId);
}

export function recordDate(createdAt: string | undefined): string {
  return typeof createdAt === 'string' && createdAt !== '' ? dayOfDate(createdAt) : '--';
}

function blindCells(
  session: StoredDailySession,
  summary: TrainingSummary | undefined,
  names: Map<string, string>,
): RecordCells {
  const completed = session.status === 'completed';
  return {
    id: session.id,
    date: recordDate(session.createdAt),
    instrument: names.get(session.instrumentCode) ?? session.instrumentCode,
    range: `${session.endIndex - session.startIndex + 1} 根`,
    initialAssets: formatMoney(session.config.initialCash ?? defaultTrainingConfig.initialCash),
    finalAssets: summary ? formatMoney(summary.finalEquity) : '--',
    returnText: summary ? formatSignedPercent(summary.returnRate) : '--',
    returnClass: returnClass(summary?.returnRate ?? 0),
    statusDot: `status-dot ${session.status}`,
    statusText: completed ? '已结束' : '可继续',
    rowTooltip: completed ? '打开回看本次训练' : '继续本次训练',
    deleteTooltip: '删除这条训练记录',
  };
}

function intradayCells(
  kind: 'intraday' | 'limit-up',
  session: StoredIntradaySession,
  names: Map<string, string>,
): RecordCells {
  const completed = session.status === 'completed';
  const days = session.tradingDates.length;
  const limitUp = kind === 'limit-up';
  const returnRate = recordReturn(session);
  return {
    id: session.id,
    date: recordDate(session.createdAt),
    instrument: names.get(session.instrumentCode) ?? session.instrumentCode,
    // The session's own pattern: one made before it was known is labelled "全部形态".
    range: limitUp
      ? `${limitUpPatternLabel(session.limitUpPattern ?? 'all')} · ${days}天`
      : `${days} 天`,
    initialAssets: formatMoney(session.config.initialCash),
    finalAssets: formatMoney(recordEquity(session)),
    returnText: formatSignedPercent(returnRate),
    returnClass: returnClass(returnRate),
    statusDot: completed ? 'status-dot completed' : 'status-dot active',
    statusText: completed ? '已结束' : '可继续',
    rowTooltip: limitUp
      ? completed
        ? '打开涨停板复盘'
        : '继续涨停板训练'
      : completed
        ? '打开分时复盘'
        : '继续分时训练',
    deleteTooltip: limitUp ? '删除这条涨停板训练记录' : '删除这条分时训练记录',
  };
}
