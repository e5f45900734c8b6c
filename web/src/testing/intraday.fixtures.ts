import type { Bar } from '../market/market-types';
import { defaultIntradayConfig } from '../engine/intraday-config';
import { createIntradaySession } from '../engine/intraday-session';
import type { IntradaySession, IntradayTrainingConfig } from '../engine/intraday-types';
import { minuteDay } from './bar-factory';
import { fixedEnv } from './fixed-env';

export const TRAINING_DAYS = ['2024-03-04', '2024-03-05', '2024-03-06', '2024-03-07', '2024-03-08'];

/** A session over consecutive days from 2024-03-04, each day's minutes closing at the given prices. */
export function intradayFixture(
  dayCloses: readonly (readonly number[])[],
  overrides: Partial<IntradayTrainingConfig> = {},
): IntradaySession {
  const bars: Bar[] = dayCloses.flatMap((closes, i) => minuteDay(TRAINING_DAYS[i], closes));
  const config: IntradayTrainingConfig = {
    ...defaultIntradayConfig,
    trainingDays: dayCloses.length,
    ...overrides,
  };
  return createIntradaySession('600000', bars, [], config, fixedEnv());
}
