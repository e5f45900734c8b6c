import { describe, expect, it } from 'vitest';
import { createIndicatorSeries } from '../market/indicators';
import { randomDailyBars } from '../testing/bar-factory';
import { defaultChartSettings, normalizeChartSettings } from './chart-settings';

describe('normalizeChartSettings', () => {
  it.each([undefined, null, 'text', 42, [], {}])('gives the defaults for %j', (value) => {
    expect(normalizeChartSettings(value)).toEqual(defaultChartSettings);
  });

  it('hands out copies, so a change never reaches the defaults', () => {
    const settings = normalizeChartSettings(undefined);
    settings.movingAverages[0].period = 99;
    settings.indicators.push('KDJ');
    settings.macd.fastPeriod = 1;
    expect(defaultChartSettings.movingAverages[0].period).toBe(5);
    expect(defaultChartSettings.indicators).toEqual(['MACD']);
    expect(defaultChartSettings.macd.fastPeriod).toBe(12);
    expect(Object.isFrozen(defaultChartSettings.movingAverages[0])).toBe(true);
  });

  it.each<[unknown, string[]]>([
    [
      ['KDJ', 'VOL', 'MACD'],
      ['KDJ', 'MACD'],
    ],
    [[], []],
    [undefined, ['MACD']],
    ['MACD', ['MACD']],
    [[1, null, 'kdj', 'KDJ'], ['KDJ']],
  ])('indicators %j → %j', (indicators, expected) => {
    expect(normalizeChartSettings({ indicators }).indicators).toEqual(expected);
  });

  it.each<[unknown, number]>([
    [0, 1],
    [12.6, 13],
    [12.5, 13],
    [20000, 9999],
    [-5, 1],
    [undefined, 1],
    [Number.NaN, 1],
    [Number.POSITIVE_INFINITY, 1],
    ['abc', 1],
    ['20', 20],
    [{}, 1],
  ])('moving-average period %s → %s', (period, expected) => {
    expect(normalizeChartSettings({ movingAverages: [{ period }] }).movingAverages[0].period).toBe(
      expected,
    );
  });

  it('repairs colour and visibility of each moving average', () => {
    const { movingAverages } = normalizeChartSettings({
      movingAverages: [
        { period: 5, color: '' },
        { period: 6, color: 'red', visible: 'false' },
        { period: 7, color: 7, visible: false },
        'not an entry',
        null,
      ],
    });
    expect(movingAverages).toEqual([
      { period: 5, color: '#ffffff', visible: true },
      { period: 6, color: 'red', visible: true },
      { period: 7, color: '#ffffff', visible: false },
      { period: 1, color: '#ffffff', visible: true },
      { period: 1, color: '#ffffff', visible: true },
    ]);
  });

  it.each<[unknown, number]>([
    [[], 7],
    [undefined, 7],
    [{ 0: { period: 3 } }, 7],
    [[{ period: 3 }, { period: 4 }], 2],
  ])('moving averages %j give %s lines', (movingAverages, count) => {
    expect(normalizeChartSettings({ movingAverages }).movingAverages).toHaveLength(count);
  });

  it.each<[unknown, object]>([
    [
      { fastPeriod: 0, slowPeriod: 1, signalPeriod: 0 },
      { fastPeriod: 1, slowPeriod: 2, signalPeriod: 1 },
    ],
    [{ slowPeriod: 500 }, { fastPeriod: 12, slowPeriod: 500, signalPeriod: 9 }],
    [
      { fastPeriod: 8.5, slowPeriod: Number.NaN, signalPeriod: 'x' },
      { fastPeriod: 9, slowPeriod: 26, signalPeriod: 9 },
    ],
    ['hostile', { fastPeriod: 12, slowPeriod: 26, signalPeriod: 9 }],
  ])('macd %j → %j', (macd, expected) => {
    expect(normalizeChartSettings({ macd }).macd).toEqual(expected);
  });

  it.each<[unknown, object]>([
    [
      { period: 0, kSmoothing: -2, dSmoothing: 0.4 },
      { period: 1, kSmoothing: 1, dSmoothing: 1 },
    ],
    [
      { period: 9.5, kSmoothing: 2.5 },
      { period: 10, kSmoothing: 3, dSmoothing: 3 },
    ],
    [
      { period: Number.NEGATIVE_INFINITY, dSmoothing: null },
      { period: 9, kSmoothing: 3, dSmoothing: 3 },
    ],
  ])('kdj %j → %j', (kdj, expected) => {
    expect(normalizeChartSettings({ kdj }).kdj).toEqual(expected);
  });

  it('keeps exactly the four fields', () => {
    const settings = normalizeChartSettings({
      ...defaultChartSettings,
      extra: 1,
      __proto__: { injected: true },
    });
    expect(Object.keys(settings)).toEqual(['indicators', 'movingAverages', 'macd', 'kdj']);
  });
});

describe('defaultChartSettings', () => {
  it('fits the indicator series, leaving hidden lines uncomputed', () => {
    const values = createIndicatorSeries(defaultChartSettings).update(randomDailyBars(10, 1));
    expect(values.movingAverages.map((series) => series !== null)).toEqual(
      defaultChartSettings.movingAverages.map((entry) => entry.visible),
    );
  });
});
