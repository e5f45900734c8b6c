// The ranges the new-training forms hold their numbers in, applied on every keystroke (an empty or
// unreadable field arrives here as 0).

export const BLIND_MIN_DAYS = 20;
export const BLIND_MAX_DAYS = 1000;
export const DIALOG_MIN_DAYS = 1;
export const DIALOG_MAX_DAYS = 30;
export const LIMIT_UP_MIN_CASH = 10_000;

function readable(value: number): number {
  return Number.isFinite(value) ? value : 0;
}

export function clampBlindTrainingDays(value: number): number {
  return Math.max(BLIND_MIN_DAYS, Math.min(BLIND_MAX_DAYS, readable(value)));
}

/** Whole days: a dialog's day buttons and the starters count days, not fractions of them. */
export function clampDialogTrainingDays(value: number): number {
  return Math.max(DIALOG_MIN_DAYS, Math.min(DIALOG_MAX_DAYS, Math.floor(readable(value))));
}

export function clampBasePosition(value: number): number {
  return Math.max(0, readable(value));
}

export function clampLimitUpCash(value: number): number {
  return Math.max(LIMIT_UP_MIN_CASH, readable(value));
}

/** The number as typed; an unreadable entry counts as 0. */
export function plainNumber(value: number): number {
  return readable(value);
}
