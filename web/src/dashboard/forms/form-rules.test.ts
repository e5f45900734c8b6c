import { describe, expect, it } from 'vitest';
import { defaultIntradayConfig } from '../../engine/intraday-config';
import { defaultLimitUpConfig } from '../../engine/limit-up-config';
import { instrument } from '../records/records.fixtures';
import {
  checkedDialogConfig,
  dialogPreferencesOf,
  handOverConfig,
  initialDialogConfig,
} from './dialog-config';
import {
  clampBasePosition,
  clampBlindTrainingDays,
  clampDialogTrainingDays,
  clampLimitUpCash,
} from './form-clamps';
import { isSpecialTreatmentName, matchInstrument, suggestedInstruments } from './instrument-search';

describe('the form clamps', () => {
  it.each([
    [clampBlindTrainingDays, 0, 20],
    [clampBlindTrainingDays, 5, 20],
    [clampBlindTrainingDays, 450, 450],
    [clampBlindTrainingDays, 5000, 1000],
    [clampBlindTrainingDays, Number.NaN, 20],
    [clampDialogTrainingDays, 0, 1],
    [clampDialogTrainingDays, 45, 30],
    [clampDialogTrainingDays, 7.8, 7],
    [clampDialogTrainingDays, Number.NaN, 1],
    [clampBasePosition, -5, 0],
    [clampBasePosition, 20_000, 20_000],
    [clampLimitUpCash, 0, 10_000],
    [clampLimitUpCash, 9_999, 10_000],
    [clampLimitUpCash, 50_000, 50_000],
    [clampLimitUpCash, Number.NaN, 10_000],
  ])('%o(%d) is %d', (clamp, typed, held) => expect(clamp(typed)).toBe(held));
});

describe('matchInstrument', () => {
  const list = [
    instrument('600000', '浦发银行'),
    instrument('600519', 'Kweichow Moutai'),
    instrument('000004', 'ST国华'),
    instrument('000005', '*st世纪'),
    instrument('000006', '浦发银行'),
  ];

  it.each([
    ['blind', '600000', '600000'],
    ['blind', ' 浦发银行 ', '600000'],
    ['blind', '600519 kweichow moutai', '600519'],
    ['blind', 'KWEICHOW MOUTAI 600519', '600519'],
    ['intraday', 'Kweichow Moutai 600519', undefined],
    ['intraday', '600519 Kweichow Moutai', '600519'],
    ['blind', '6000', undefined],
    ['blind', '', undefined],
    ['blind', 'ST国华', '000004'],
    ['intraday', '000005 *st世纪', '000005'],
    ['limit-up', 'ST国华', undefined],
    ['limit-up', '000005', undefined],
    ['limit-up', '600000 浦发银行', '600000'],
  ] as const)('%s: %j selects %j', (form, text, code) => {
    expect(matchInstrument(form, list, text)?.code).toBe(code);
  });

  it('leaves the ST names out of the limit-up suggestions only', () => {
    expect(suggestedInstruments('limit-up', list).map((entry) => entry.code)).toEqual([
      '600000',
      '600519',
      '000006',
    ]);
    expect(suggestedInstruments('intraday', list)).toHaveLength(5);
    expect(isSpecialTreatmentName('sT天龙')).toBe(true);
    expect(isSpecialTreatmentName('东方ST')).toBe(false);
  });
});

describe('the dialog records', () => {
  it('start from the defaults without remembered settings', () => {
    expect(initialDialogConfig('intraday', undefined)).toEqual({
      ...defaultIntradayConfig,
      trainingDays: 5,
    });
    expect(initialDialogConfig('limit-up', {})).toEqual({
      ...defaultLimitUpConfig,
      trainingDays: 5,
    });
  });

  it('lay the four remembered settings over the defaults and nothing else', () => {
    const config = initialDialogConfig('intraday', {
      intraday: {
        trainingDays: 12,
        hideDate: false,
        hideInstrument: false,
        initialCash: 300_000,
        instrumentMode: 'specified',
      } as never,
      limitUp: { trainingDays: 3 },
    });
    expect(config).toEqual({
      ...defaultIntradayConfig,
      trainingDays: 12,
      hideDate: false,
      hideInstrument: false,
      initialCash: 300_000,
    });
  });

  it.each([
    ['intraday', { trainingDays: 45 }, { trainingDays: 30 }],
    ['intraday', { trainingDays: 0 }, { trainingDays: 1 }],
    ['intraday', { trainingDays: 2.5 }, { trainingDays: 2 }],
    ['intraday', { initialCash: -50 }, { initialCash: -50 }],
    ['limit-up', { initialCash: 500 }, { initialCash: 10_000 }],
    ['limit-up', { trainingDays: 99 }, { trainingDays: 30 }],
  ] as const)('open a remembered %s setting %j as %j', (kind, remembered, opened) => {
    const key = kind === 'intraday' ? 'intraday' : 'limitUp';
    expect(initialDialogConfig(kind, { [key]: remembered })).toMatchObject(opened);
  });

  it('check a record again when it opens', () => {
    const stored = {
      ...defaultIntradayConfig,
      trainingDays: 31,
      initialPositionValue: -1,
      initialCash: Number.NaN,
    };
    expect(checkedDialogConfig('intraday', stored)).toMatchObject({
      trainingDays: 30,
      initialPositionValue: 0,
      initialCash: 1_000_000,
    });
    expect(
      checkedDialogConfig('limit-up', { ...defaultLimitUpConfig, initialCash: 1 }).initialCash,
    ).toBe(10_000);
  });

  it('remember exactly the four settings', () => {
    expect(
      dialogPreferencesOf({ ...defaultIntradayConfig, instrumentCode: '600000', trainingDays: 9 }),
    ).toEqual({
      trainingDays: 9,
      hideDate: true,
      hideInstrument: true,
      initialCash: 1_000_000,
    });
  });

  it('hand the intraday record over in free position mode and the limit-up one without T+0 or base position', () => {
    const record = {
      ...defaultIntradayConfig,
      allowT0: true,
      initialPositionValue: 200_000,
      trainingDays: 3,
    };
    expect(handOverConfig('intraday', record)).toEqual({ ...record, positionMode: 'free' });
    expect(handOverConfig('limit-up', { ...record, limitUpPattern: 'failed-board' })).toEqual({
      ...record,
      limitUpPattern: 'failed-board',
      trainingKind: 'limit-up',
      allowT0: false,
      positionMode: 'free',
      initialPositionValue: 0,
    });
  });
});
