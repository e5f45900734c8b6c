// The indicator settings every chart obeys. They are persisted in the app document and edited in
// the screens' popovers, so anything read back (an old document, a half-typed value) goes through
// `normalizeChartSettings` before a chart sees it.

import type { KdjParameters, MacdParameters, MovingAverageLine } from '../market/indicators';

export type IndicatorName = 'MACD' | 'KDJ';

/** A moving-average line: 1 to 9999 bars; a hidden line is neither drawn nor listed in the legend. */
export interface MovingAverageSetting extends MovingAverageLine {
  color: string;
}

export type MacdSetting = MacdParameters;
export type KdjSetting = KdjParameters;

export interface ChartSettings {
  /** Indicator panes to show, in order; empty shows none. */
  indicators: IndicatorName[];
  movingAverages: MovingAverageSetting[];
  macd: MacdSetting;
  kdj: KdjSetting;
}

export const MOVING_AVERAGE_MAX_PERIOD = 9999;
const DEFAULT_LINE_COLOR = '#ffffff';

const defaultMovingAverages: readonly MovingAverageSetting[] = [
  { period: 5, color: '#ffffff', visible: true },
  { period: 10, color: '#ffff00', visible: true },
  { period: 20, color: '#ff00ff', visible: true },
  { period: 30, color: '#00ff00', visible: false },
  { period: 60, color: '#00ffff', visible: true },
  { period: 120, color: '#0080ff', visible: false },
  { period: 250, color: '#b060ff', visible: false },
];

/** Shared by every caller, so it is frozen: callers get their own copies from the normaliser. */
export const defaultChartSettings: ChartSettings = deepFreeze({
  indicators: ['MACD'],
  movingAverages: defaultMovingAverages.map((entry) => ({ ...entry })),
  macd: { fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 },
  kdj: { period: 9, kSmoothing: 3, dSmoothing: 3 },
});

/** A complete, fresh `ChartSettings` from any stored or edited value (which may be missing). */
export function normalizeChartSettings(value: unknown): ChartSettings {
  const source = asRecord(value);
  const macd = asRecord(source.macd);
  const kdj = asRecord(source.kdj);
  return {
    indicators: normalizeIndicators(source.indicators),
    movingAverages: normalizeMovingAverages(source.movingAverages),
    macd: {
      fastPeriod: Math.max(1, roundHalfUp(finiteOr(macd.fastPeriod, 12))),
      slowPeriod: Math.max(2, roundHalfUp(finiteOr(macd.slowPeriod, 26))),
      signalPeriod: Math.max(1, roundHalfUp(finiteOr(macd.signalPeriod, 9))),
    },
    kdj: {
      period: Math.max(1, roundHalfUp(finiteOr(kdj.period, 9))),
      kSmoothing: Math.max(1, roundHalfUp(finiteOr(kdj.kSmoothing, 3))),
      dSmoothing: Math.max(1, roundHalfUp(finiteOr(kdj.dSmoothing, 3))),
    },
  };
}

/** A moving-average period as every computation uses it: rounded (halves up), 1 to 9999. */
export function normalizeMovingAveragePeriod(value: unknown): number {
  const rounded = roundHalfUp(finiteOr(value, 1));
  return Math.min(MOVING_AVERAGE_MAX_PERIOD, Math.max(1, rounded === 0 ? 1 : rounded));
}

function normalizeIndicators(value: unknown): IndicatorName[] {
  if (!Array.isArray(value)) return ['MACD'];
  return value.filter((entry): entry is IndicatorName => entry === 'MACD' || entry === 'KDJ');
}

function normalizeMovingAverages(value: unknown): MovingAverageSetting[] {
  if (!Array.isArray(value) || value.length === 0) {
    return defaultMovingAverages.map((entry) => ({ ...entry }));
  }
  return value.map((raw) => {
    const entry = asRecord(raw);
    const color =
      typeof entry.color === 'string' && entry.color !== '' ? entry.color : DEFAULT_LINE_COLOR;
    return {
      period: normalizeMovingAveragePeriod(entry.period),
      color,
      visible: entry.visible !== false,
    };
  });
}

/** Nearest whole number, halves towards +∞ (2.5 → 3, −2.5 → −2). */
function roundHalfUp(value: number): number {
  return Math.round(value);
}

/**
 * A stored number, or the fallback when it is missing or not finite. Numeric text is accepted,
 * because a value may still be the raw content of an input field.
 */
function finiteOr(value: unknown, fallback: number): number {
  if (typeof value === 'number') return Number.isFinite(value) ? value : fallback;
  if (typeof value === 'string' && value.trim() !== '') {
    const parsed = Number(value);
    return Number.isFinite(parsed) ? parsed : fallback;
  }
  return fallback;
}

function asRecord(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    for (const child of Object.values(value)) deepFreeze(child);
    Object.freeze(value);
  }
  return value;
}
