// Every change the app root makes to the document, as pure functions: the document in, a new
// document out, nothing edited in place. Unchanged parts are shared, so a save can tell by
// reference what changed.

import type { ChartSettings } from '../../chart/chart-settings';
import type { TrainingSession, TrainingSummary } from '../../engine/daily-types';
import type { IntradaySession } from '../../engine/intraday-types';
import type { ThemeSettings } from '../../theme/theme-settings';
import { normalizeThemeSettings } from '../../theme/theme-settings';
import type { AppState, TrainingPreferences } from './app-state';
import { currentChartSettingsVersion, currentThemeSettingsVersion } from './app-state';
import { sameJson } from './same-json';

function replaceOrAppend<T extends { id: string }>(list: readonly T[], entry: T): T[] {
  const at = list.findIndex((existing) => existing.id === entry.id);
  if (at < 0) return [...list, entry];
  const next = [...list];
  next[at] = entry;
  return next;
}

export function upsertSession(document: AppState, session: TrainingSession): AppState {
  return {
    ...document,
    sessions: replaceOrAppend(document.sessions, session),
    lastSessionId: session.id,
  };
}

export function upsertIntradaySession(document: AppState, session: IntradaySession): AppState {
  return {
    ...document,
    intradaySessions: replaceOrAppend(document.intradaySessions ?? [], session),
  };
}

/** The summary replaces every earlier one of its session and goes to the end. */
export function replaceSummary(document: AppState, summary: TrainingSummary): AppState {
  return {
    ...document,
    summaries: [
      ...document.summaries.filter((entry) => entry.sessionId !== summary.sessionId),
      summary,
    ],
  };
}

export function deleteSession(document: AppState, id: string): AppState {
  const next: AppState = {
    ...document,
    sessions: document.sessions.filter((session) => session.id !== id),
    summaries: document.summaries.filter((summary) => summary.sessionId !== id),
  };
  if (next.lastSessionId === id) delete next.lastSessionId;
  return next;
}

export function deleteIntradaySession(document: AppState, id: string): AppState {
  return {
    ...document,
    intradaySessions: (document.intradaySessions ?? []).filter((session) => session.id !== id),
  };
}

/**
 * Settings the screens report are taken only when they say something new: a training screen
 * reports its settings as it opens, and another window may have changed them since this one read
 * them, so an unchanged report must not write the older copy over them.
 */
export function setChartSettings(document: AppState, settings: ChartSettings): AppState {
  if (
    document.chartSettingsVersion === currentChartSettingsVersion &&
    sameJson(document.chartSettings, settings)
  )
    return document;
  return {
    ...document,
    chartSettings: settings,
    chartSettingsVersion: currentChartSettingsVersion,
  };
}

export function setThemeSettings(document: AppState, theme: ThemeSettings): AppState {
  const normalized = normalizeThemeSettings(theme);
  if (
    document.themeSettingsVersion === currentThemeSettingsVersion &&
    sameJson(document.themeSettings, normalized)
  )
    return document;
  return {
    ...document,
    themeSettings: normalized,
    themeSettingsVersion: currentThemeSettingsVersion,
  };
}

/** One level deep: a given `intraday` or `limitUp` record replaces the old one whole. */
export function mergeTrainingPreferences(
  document: AppState,
  patch: Partial<TrainingPreferences>,
): AppState {
  const preferences = { ...document.trainingPreferences, ...patch };
  if (sameJson(document.trainingPreferences, preferences)) return document;
  return { ...document, trainingPreferences: preferences };
}
