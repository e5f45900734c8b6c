// The records the two creation dialogs edit: built from the defaults and the remembered settings,
// checked again whenever a dialog opens, remembered in part, and handed to the app root.

import { defaultIntradayConfig } from '../../engine/intraday-config';
import type { IntradayTrainingConfig } from '../../engine/intraday-types';
import { defaultLimitUpConfig } from '../../engine/limit-up-config';
import type { DialogPreferences, TrainingPreferences } from '../../state/document/app-state';
import { clampBasePosition, clampDialogTrainingDays, clampLimitUpCash } from './form-clamps';

export type DialogKind = 'intraday' | 'limit-up';

/** Where a dialog's settings are remembered in `TrainingPreferences`. */
export const preferenceKeys = {
  intraday: 'intraday',
  'limit-up': 'limitUp',
} as const satisfies Record<DialogKind, keyof TrainingPreferences>;

const DEFAULT_REMEMBERED_DAYS = 5;

function defaults(kind: DialogKind): IntradayTrainingConfig {
  return { ...(kind === 'limit-up' ? defaultLimitUpConfig : defaultIntradayConfig) };
}

/** The four remembered settings, each only when it has the right type. */
function rememberedFields(entry: DialogPreferences | undefined): Partial<IntradayTrainingConfig> {
  const fields: Partial<IntradayTrainingConfig> = {};
  if (entry === undefined || entry === null || typeof entry !== 'object') return fields;
  if (typeof entry.hideDate === 'boolean') fields.hideDate = entry.hideDate;
  if (typeof entry.hideInstrument === 'boolean') fields.hideInstrument = entry.hideInstrument;
  if (typeof entry.initialCash === 'number' && Number.isFinite(entry.initialCash))
    fields.initialCash = entry.initialCash;
  return fields;
}

/**
 * A stored value out of range opens clamped (days a whole number from 1 to 30, the limit-up cash at
 * least 10,000, the base position at least 0) instead of failing when the training starts.
 */
export function checkedDialogConfig(
  kind: DialogKind,
  config: IntradayTrainingConfig,
): IntradayTrainingConfig {
  const fallback = defaults(kind);
  const initialCash = Number.isFinite(config.initialCash)
    ? config.initialCash
    : fallback.initialCash;
  return {
    ...config,
    trainingDays: clampDialogTrainingDays(config.trainingDays),
    initialCash: kind === 'limit-up' ? clampLimitUpCash(initialCash) : initialCash,
    initialPositionValue: clampBasePosition(config.initialPositionValue ?? 0),
    hideDate: config.hideDate === true,
    hideInstrument: config.hideInstrument === true,
  };
}

export function initialDialogConfig(
  kind: DialogKind,
  preferences: TrainingPreferences | undefined,
): IntradayTrainingConfig {
  const entry = preferences?.[preferenceKeys[kind]];
  const remembered =
    typeof entry?.trainingDays === 'number' ? entry.trainingDays : DEFAULT_REMEMBERED_DAYS;
  return checkedDialogConfig(kind, {
    ...defaults(kind),
    ...rememberedFields(entry),
    trainingDays: Math.min(30, remembered),
  });
}

export function dialogPreferencesOf(config: IntradayTrainingConfig): DialogPreferences {
  return {
    trainingDays: config.trainingDays,
    hideDate: config.hideDate,
    hideInstrument: config.hideInstrument,
    initialCash: config.initialCash,
  };
}

/** What the dialog hands to its start handler. */
export function handOverConfig(
  kind: DialogKind,
  config: IntradayTrainingConfig,
): IntradayTrainingConfig {
  if (kind === 'intraday') return { ...config, positionMode: 'free' };
  return {
    ...config,
    trainingKind: 'limit-up',
    allowT0: false,
    positionMode: 'free',
    initialPositionValue: 0,
  };
}
