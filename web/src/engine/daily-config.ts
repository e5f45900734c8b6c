import type { TrainingConfig } from './daily-types';

export const defaultTrainingConfig: Readonly<TrainingConfig> = Object.freeze({
  instrumentMode: 'random',
  dateMode: 'random',
  trainingDays: 300,
  historyDays: 220,
  initialCash: 1_000_000,
  commissionRate: 0.00025,
  minCommission: 5,
  stampDutyRate: 0.0005,
  hideDate: true,
  hideInstrument: true,
  allowT0: false,
  allowShort: false,
});
