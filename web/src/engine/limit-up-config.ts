import type { IntradayTrainingConfig } from './intraday-types';
import { defaultIntradayConfig } from './intraday-config';

export const defaultLimitUpConfig: Readonly<IntradayTrainingConfig> = Object.freeze({
  ...defaultIntradayConfig,
  trainingKind: 'limit-up',
  limitUpPattern: 'all',
  trainingDays: 5,
  initialPositionValue: 0,
  allowT0: false,
  hideDate: true,
  hideInstrument: true,
});
