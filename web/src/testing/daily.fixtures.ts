import type { Bar } from '../market/market-types';
import { defaultTrainingConfig } from '../engine/daily-config';
import { createTrainingSession } from '../engine/daily-session';
import type { TrainingConfig, TrainingSession } from '../engine/daily-types';
import { dailyBars } from './bar-factory';
import { fixedEnv } from './fixed-env';

export interface DailyFixture {
  bars: Bar[];
  session: TrainingSession;
}

/** A session without history that starts on the first of the given closes and ends on the last. */
export function dailyFixture(
  closes: readonly number[],
  overrides: Partial<TrainingConfig> = {},
): DailyFixture {
  const bars = dailyBars(closes);
  const config: TrainingConfig = {
    ...defaultTrainingConfig,
    historyDays: 0,
    trainingDays: closes.length - 1,
    ...overrides,
  };
  return { bars, session: createTrainingSession('600000', bars, config, fixedEnv()) };
}
