// The one persisted document of the front end. It belongs to the machine, not to the account.

import type { Bar, Instrument } from '../../market/market-types';
import type { ChartSettings } from '../../chart/chart-settings';
import type { ThemeSettings } from '../../theme/theme-settings';
import type { TrainingSession, TrainingSummary } from '../../engine/daily-types';
import type { IntradaySession } from '../../engine/intraday-types';
import type { StoredDailySession, StoredIntradaySession } from './session-heads';

/** The last settings of an intraday or limit-up creation dialog. */
export interface DialogPreferences {
  trainingDays?: number;
  hideDate?: boolean;
  hideInstrument?: boolean;
  initialCash?: number;
}

export interface TrainingPreferences {
  intraday?: DialogPreferences;
  limitUp?: DialogPreferences;
  /** Absent counts as false. */
  intradayShowKdj?: boolean;
  limitUpShowKdj?: boolean;
}

/**
 * The document keeps its stored JSON shape, but in memory a session that has not been opened since
 * the page started is only its head (see session-heads.ts); opening it reads the rest.
 */
export interface AppState {
  sessions: StoredDailySession[];
  /** At most one per session. */
  summaries: TrainingSummary[];
  intradaySessions: StoredIntradaySession[];
  importedInstruments: Instrument[];
  /** Six-digit code → bars ascending by date. */
  importedBars: Record<string, Bar[]>;
  chartSettings?: ChartSettings;
  chartSettingsVersion?: number;
  themeSettings?: ThemeSettings;
  themeSettingsVersion?: number;
  trainingPreferences?: TrainingPreferences;
  lastSessionId?: string;
}

/** The document as it is stored: every session whole. */
export interface WholeAppState extends AppState {
  sessions: TrainingSession[];
  intradaySessions: IntradaySession[];
}

/** The layout versions a document is migrated to. */
export const currentChartSettingsVersion = 2;
export const currentThemeSettingsVersion = 2;

/** A fresh copy of the document of a machine that has stored nothing. */
export function createEmptyAppState(): WholeAppState {
  return {
    sessions: [],
    summaries: [],
    intradaySessions: [],
    importedInstruments: [],
    importedBars: {},
  };
}

/** The empty document, frozen; take a copy with `createEmptyAppState` to build on it. */
export const emptyAppState: Readonly<AppState> = freezeEmpty(createEmptyAppState());

function freezeEmpty(state: AppState): Readonly<AppState> {
  for (const value of Object.values(state)) Object.freeze(value);
  return Object.freeze(state);
}
