import type { IntradayTrainingConfig } from './intraday-types';

export const defaultIntradayConfig: Readonly<IntradayTrainingConfig> = Object.freeze({
  instrumentMode: 'random',
  dateMode: 'random',
  trainingDays: 5,
  initialCash: 1_000_000,
  initialPositionValue: 0,
  allowT0: false,
  commissionRate: 0.00025,
  minCommission: 5,
  stampDutyRate: 0.0005,
  hideDate: true,
  hideInstrument: true,
  positionMode: 'free',
});
