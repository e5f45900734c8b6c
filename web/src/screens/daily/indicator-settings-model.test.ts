import { describe, expect, it } from 'vitest';
import { defaultChartSettings } from '../../chart/chart-settings';
import {
  copiesOf,
  indicatorParameter,
  kdjFields,
  macdFields,
  settledMaPeriod,
  toggleIndicator,
  typedMaPeriod,
} from './indicator-settings-model';

describe('indicator parameters', () => {
  it('have the fields, bounds and labels of the popover', () => {
    expect(macdFields.map(({ label, min, max }) => [label, min, max])).toEqual([
      ['快线', 1, 999],
      ['慢线', 2, 999],
      ['信号', 1, 999],
    ]);
    expect(kdjFields.map(({ label, min, max }) => [label, min, max])).toEqual([
      ['周期', 1, 999],
      ['K平滑', 1, 99],
      ['D平滑', 1, 99],
    ]);
  });

  it.each([
    ['0 into 慢线', 0, 2, 2],
    ['an empty field (0)', 0, 1, 1],
    ['a fraction stays', 12.5, 1, 12.5],
    ['below the bound', -3, 1, 1],
    ['above the attribute stays', 5000, 1, 5000],
    ['not a number', Number.NaN, 2, 2],
  ])('%s', (_name, typed, min, expected) => {
    expect(indicatorParameter(typed, min)).toBe(expected);
  });
});

describe('moving-average periods', () => {
  it.each([
    [0, 1, 1],
    [12.6, 12.6, 13],
    [20000, 9999, 9999],
    [-5, 1, 1],
    [Number.NaN, 1, 1],
    [12.4, 12.4, 12],
  ])('typed %d shows %d while typing and %d on leaving the field', (typed, typing, settled) => {
    expect([typedMaPeriod(typed), settledMaPeriod(typed)]).toEqual([typing, settled]);
  });
});

it('toggles an indicator off, on at the end, and may leave none', () => {
  expect(toggleIndicator(['MACD', 'KDJ'], 'MACD')).toEqual(['KDJ']);
  expect(toggleIndicator(['KDJ'], 'MACD')).toEqual(['KDJ', 'MACD']);
  expect(toggleIndicator(['MACD'], 'MACD')).toEqual([]);
});

it('takes copies of the stored settings, never the shared defaults themselves', () => {
  const copies = copiesOf(defaultChartSettings);
  expect(copies).toEqual(defaultChartSettings);
  expect(copies.movingAverages[0]).not.toBe(defaultChartSettings.movingAverages[0]);
});
