// Every stored document is read through here: defaults filled, malformed entries dropped, older
// layouts migrated. Apart from the chart and colour normalisers, nothing else validates stored data,
// so whatever passes must be safe for every screen to read.

import { byDate } from '../../market/date-text';
import type { Bar, Instrument, Market } from '../../market/market-types';
import { cleanCode } from '../../market/instrument-code';
import { defaultThemeSettings, normalizeThemeSettings } from '../../theme/theme-settings';
import { defaultTrainingConfig } from '../../engine/daily-config';
import type {
  EquityPoint,
  Position,
  SessionStatus,
  Trade,
  TrainingConfig,
  TrainingSession,
  TrainingSummary,
} from '../../engine/daily-types';
import { previewAnnotationId } from '../../chart/kline/model/chart-interaction';
import type { AnnotationType } from '../../engine/annotation';
import { returnRatePercent } from '../../engine/money';
import type { DialogPreferences, TrainingPreferences, WholeAppState } from './app-state';
import {
  createEmptyAppState,
  currentChartSettingsVersion,
  currentThemeSettingsVersion,
} from './app-state';
import { sanitizeIntradaySessions } from './sanitize-intraday-session';
import { headMark, type DailySessionHead } from './session-heads';
import {
  overlayConfig,
  repairNumbers,
  sanitizeRecordList,
  sanitizeTradeList,
} from './sanitize-helpers';
import { finiteOr, isRecord, nowIso, toDateText, toNumber, toText } from './value-readers';

const DEFAULT_CASH = defaultTrainingConfig.initialCash;

export function sanitizeAppState(value: unknown): WholeAppState {
  const stored = isRecord(value) ? value : {};
  const state: Record<string, unknown> = { ...createEmptyAppState(), ...stored };

  state.importedInstruments = Array.isArray(stored.importedInstruments)
    ? stored.importedInstruments.flatMap((entry) => sanitizeInstrument(entry) ?? [])
    : [];
  state.importedBars = sanitizeImportedBars(stored.importedBars);
  state.sessions = Array.isArray(stored.sessions)
    ? stored.sessions.flatMap((entry) => sanitizeDailySession(entry) ?? [])
    : [];
  state.summaries = Array.isArray(stored.summaries)
    ? stored.summaries.flatMap((entry) => sanitizeSummary(entry) ?? [])
    : [];
  state.intradaySessions = sanitizeIntradaySessions(stored.intradaySessions);

  const storedChartVersion = stored.chartSettingsVersion;
  const hasChartVersion =
    storedChartVersion !== undefined && storedChartVersion !== null && storedChartVersion !== 0;
  if (isRecord(stored.chartSettings)) {
    // Settings stored before they carried a layout version start again from the MACD pane alone.
    state.chartSettings = hasChartVersion
      ? { ...stored.chartSettings }
      : { ...stored.chartSettings, indicators: ['MACD'] };
  }
  // A version that is present but reads as 0 ("0", false, a blank) has had its indicators kept, so
  // it must not be written back as the 0 that would reset them at the next load.
  const readChartVersion = toNumber(storedChartVersion, currentChartSettingsVersion);
  state.chartSettingsVersion =
    hasChartVersion && readChartVersion !== 0 ? readChartVersion : currentChartSettingsVersion;

  state.themeSettings =
    stored.themeSettingsVersion === currentThemeSettingsVersion
      ? normalizeThemeSettings(stored.themeSettings)
      : { ...defaultThemeSettings };
  state.themeSettingsVersion = currentThemeSettingsVersion;

  const preferences = sanitizePreferences(stored.trainingPreferences);
  if (preferences) state.trainingPreferences = preferences;
  else delete state.trainingPreferences;

  if (typeof stored.lastSessionId === 'string' && stored.lastSessionId.trim() !== '') {
    state.lastSessionId = stored.lastSessionId;
  } else delete state.lastSessionId;

  return state as unknown as WholeAppState;
}

/** A stored bar, or none when it lacks a code, a date or one of its five prices and volume. */
export function sanitizeBar(value: unknown, defaultCode: string): Bar | undefined {
  if (!isRecord(value)) return undefined;
  const code = cleanCode(toText(value.code, defaultCode));
  const date = toText(value.date);
  const open = toNumber(value.open, Number.NaN);
  const high = toNumber(value.high, Number.NaN);
  const low = toNumber(value.low, Number.NaN);
  const close = toNumber(value.close, Number.NaN);
  const volume = toNumber(value.volume, Number.NaN);
  if (code === '' || date === '' || ![open, high, low, close, volume].every(Number.isFinite))
    return undefined;
  const bar: Bar = { code, date, open, high, low, close, volume };
  if (value.amount !== undefined && value.amount !== null) bar.amount = toNumber(value.amount, 0);
  return bar;
}

function sanitizeInstrument(entry: unknown): Instrument | undefined {
  const stored = isRecord(entry) ? entry : {};
  const code = cleanCode(toText(stored.code));
  if (code === '') return undefined;
  return {
    code,
    name: toText(stored.name, `导入股票 ${code}`),
    market: isMarket(stored.market) ? stored.market : marketOfCode(code),
    industry: toText(stored.industry, '未分类'),
    listedDate: toDateText(stored.listedDate),
    status: stored.status === 'delisted' ? 'delisted' : 'listed',
  };
}

function isMarket(value: unknown): value is Market {
  return value === 'SH' || value === 'SZ' || value === 'BJ';
}

function marketOfCode(code: string): Market {
  if (code.startsWith('6')) return 'SH';
  if (code.startsWith('8') || code.startsWith('4')) return 'BJ';
  return 'SZ';
}

function sanitizeImportedBars(value: unknown): Record<string, Bar[]> {
  const series: Record<string, Bar[]> = {};
  if (!isRecord(value)) return series;
  for (const [key, entries] of Object.entries(value)) {
    if (!Array.isArray(entries)) continue;
    const bars = entries.flatMap((entry) => sanitizeBar(entry, key) ?? []).sort(byDate);
    const first = bars[0];
    if (!first) continue;
    series[cleanCode(key) || (first.code ?? '')] = bars;
  }
  return series;
}

/** What a daily session and its head share, read by the same rules. */
type DailyHeadFields = Omit<DailySessionHead, typeof headMark>;

function dailyHeadFields(stored: Record<string, unknown>): DailyHeadFields | undefined {
  const id = toText(stored.id);
  const instrumentCode = cleanCode(toText(stored.instrumentCode));
  if (id === '' || instrumentCode === '') return undefined;
  return {
    id,
    instrumentCode,
    config: sanitizeDailyConfig(stored.config),
    startIndex: toNumber(stored.startIndex),
    currentIndex: toNumber(stored.currentIndex),
    endIndex: toNumber(stored.endIndex),
    status: sessionStatus(stored.status),
    createdAt: toText(stored.createdAt) || nowIso(),
    updatedAt: toText(stored.updatedAt) || nowIso(),
  };
}

export function sanitizeDailySession(entry: unknown): TrainingSession | undefined {
  const stored = isRecord(entry) ? entry : {};
  const head = dailyHeadFields(stored);
  if (head === undefined) return undefined;
  const session: TrainingSession = {
    ...head,
    cash: toNumber(stored.cash, DEFAULT_CASH),
    position: sanitizePosition(stored.position),
    trades: sanitizeTradeList<Trade>(stored.trades),
    annotations: sanitizeAnnotations(stored.annotations),
    equityCurve: sanitizeEquityCurve(stored.equityCurve, head.config.initialCash),
  };
  if (typeof stored.historyStartDate === 'string') {
    session.historyStartDate = toDateText(stored.historyStartDate);
  }
  return session;
}

/** A head read back from its bucket, by the rules of the session it stands for. */
export function sanitizeDailyHead(entry: unknown): DailySessionHead | undefined {
  const head = isRecord(entry) ? dailyHeadFields(entry) : undefined;
  return head === undefined ? undefined : { ...head, [headMark]: true };
}

/**
 * The points of the equity curve, over which the summary finds the drawdown: an equity read as 0
 * would be a fall of 100 %, so a missing one is read back from the point's return on the initial
 * cash, and a point that has neither says nothing of the account and is dropped. Beyond the
 * drawdown, only the last point's bar is read, to know whether the current bar has a point yet.
 */
function sanitizeEquityCurve(value: unknown, initialCash: number): EquityPoint[] {
  const curve: EquityPoint[] = [];
  for (const point of sanitizeRecordList<Record<string, unknown>>(value, ['barIndex'])) {
    let equity = finiteOr(point.equity, Number.NaN);
    const returnRate = finiteOr(point.returnRate, Number.NaN);
    if (Number.isNaN(equity)) equity = initialCash * (1 + returnRate / 100);
    if (!Number.isFinite(equity)) continue;
    const figures: Record<string, number> = {
      equity,
      returnRate: Number.isNaN(returnRate) ? returnRatePercent(equity, initialCash) : returnRate,
    };
    curve.push(
      repairNumbers(
        point,
        EQUITY_FIGURES,
        (field) => figures[field] ?? 0,
      ) as unknown as EquityPoint,
    );
  }
  return curve;
}

const EQUITY_FIGURES = ['equity', 'returnRate'] as const;

/**
 * The defaults with the stored keys laid over them. A numeric key that does not hold a finite number
 * keeps its default, so no NaN reaches the accounting.
 */
function sanitizeDailyConfig(value: unknown): TrainingConfig {
  return overlayConfig(defaultTrainingConfig, value);
}

function sanitizePosition(value: unknown): Position {
  const stored = isRecord(value) ? value : {};
  const position: Position = {
    longQuantity: toNumber(stored.longQuantity),
    longAveragePrice: toNumber(stored.longAveragePrice),
    todayLongQuantity: toNumber(stored.todayLongQuantity),
    shortQuantity: toNumber(stored.shortQuantity),
    shortAveragePrice: toNumber(stored.shortAveragePrice),
  };
  for (const key of [
    'longTakeProfitPrice',
    'longStopLossPrice',
    'shortTakeProfitPrice',
    'shortStopLossPrice',
  ] as const) {
    const price = stored[key];
    if (price !== undefined && price !== null) position[key] = toNumber(price);
  }
  return position;
}

function sessionStatus(value: unknown): SessionStatus {
  return value === 'completed' || value === 'paused' ? value : 'active';
}

type StoredAnnotation = TrainingSession['annotations'][number];

/** The shapes the chart draws; it would draw any other type as a plain line. */
const ANNOTATION_TYPES: Readonly<Record<AnnotationType, true>> = {
  trend: true,
  polyline: true,
  rect: true,
};

/**
 * Drawings whose points are not two finite positions cannot be drawn or moved, and those of an
 * unknown type would be drawn as something else; they are dropped. The chart selects, moves and
 * deletes a drawing by its id, so a drawing without an id of its own (none, a blank, the preview's
 * or an earlier drawing's) gets one made from its place in the stored list: every window reading
 * the same record gives it the same id, and the next save keeps it.
 */
function sanitizeAnnotations(value: unknown): TrainingSession['annotations'] {
  if (!Array.isArray(value)) return [];
  const placed = value.flatMap((entry: unknown, position) =>
    isDrawable(entry) ? [{ drawing: entry, position }] : [],
  );
  const taken = new Set(
    placed.flatMap(({ drawing }) => (hasUsableId(drawing) ? [drawing.id] : [])),
  );
  const given = new Set<string>();
  return placed.map(({ drawing, position }) => {
    if (hasUsableId(drawing) && !given.has(drawing.id)) {
      given.add(drawing.id);
      return drawing;
    }
    let id = `drawing-${position}`;
    for (let n = 2; taken.has(id); n += 1) id = `drawing-${position}-${n}`;
    taken.add(id);
    given.add(id);
    return { ...drawing, id };
  });
}

function isDrawable(entry: unknown): entry is StoredAnnotation {
  return (
    isRecord(entry) &&
    typeof entry.type === 'string' &&
    Object.hasOwn(ANNOTATION_TYPES, entry.type) &&
    Array.isArray(entry.points) &&
    entry.points.length === 2 &&
    entry.points.every(
      (point: unknown) =>
        isRecord(point) && Number.isFinite(point.barIndex) && Number.isFinite(point.price),
    )
  );
}

function hasUsableId(drawing: StoredAnnotation): boolean {
  const id: unknown = drawing.id;
  return typeof id === 'string' && id.trim() !== '' && id !== previewAnnotationId;
}

function sanitizeSummary(entry: unknown): TrainingSummary | undefined {
  const stored = isRecord(entry) ? entry : {};
  const sessionId = toText(stored.sessionId);
  const instrumentCode = cleanCode(toText(stored.instrumentCode));
  if (sessionId === '' || instrumentCode === '') return undefined;
  return {
    sessionId,
    instrumentCode,
    startDate: toDateText(stored.startDate),
    endDate: toDateText(stored.endDate),
    initialCash: toNumber(stored.initialCash, DEFAULT_CASH),
    finalEquity: toNumber(stored.finalEquity, DEFAULT_CASH),
    returnRate: toNumber(stored.returnRate),
    maxDrawdown: toNumber(stored.maxDrawdown),
    winRate: toNumber(stored.winRate),
    tradeCount: toNumber(stored.tradeCount),
    completedAt: toText(stored.completedAt) || nowIso(),
  };
}

/**
 * The stored preferences object as it is, except that a dialog entry that is not an object is
 * dropped, and so is a numeric setting in it that is not a finite number: the dialog then starts
 * from its own default instead of showing NaN.
 */
function sanitizePreferences(value: unknown): TrainingPreferences | undefined {
  if (!isRecord(value)) return undefined;
  const preferences: Record<string, unknown> = { ...value };
  for (const key of ['intraday', 'limitUp'] as const) {
    const dialog = preferences[key];
    if (dialog === undefined) continue;
    if (!isRecord(dialog)) {
      delete preferences[key];
      continue;
    }
    const cleaned: Record<string, unknown> = { ...dialog };
    for (const field of ['trainingDays', 'initialCash'] as const) {
      if (field in cleaned && Number.isNaN(finiteOr(cleaned[field], Number.NaN)))
        delete cleaned[field];
    }
    preferences[key] = cleaned as DialogPreferences;
  }
  return preferences as TrainingPreferences;
}
