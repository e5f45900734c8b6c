import { describe, expect, it } from 'vitest';
import { limitUpPatternLabel } from './limit-up-labels';
import {
  boardTolerance,
  isAtUpperLimit,
  limitDownPrice,
  limitUpPrice,
  priceLimitRatio,
} from './price-limits';

describe('priceLimitRatio', () => {
  it.each([
    ['600000', '2024-01-02', '', 0.1],
    ['000001', '2024-01-02', '', 0.1],
    ['300750', '2020-08-21', '', 0.1],
    ['300750', '2020-08-24', '', 0.2],
    ['300750', '2024-01-02', '', 0.2],
    ['688981', '2019-07-22', '', 0.2],
    ['430047', '2024-01-02', '', 0.3],
    ['830799', '2024-01-02', '', 0.3],
    ['920002', '2024-01-02', '', 0.3],
    ['600000', '2024-01-02', 'ST海润', 0.05],
    ['688981', '2024-01-02', '*ST中芯', 0.05],
    ['300750', '2024-01-02', ' st宁德', 0.05],
    ['830799', '2024-01-02', 'S*ST前锋', 0.05],
    ['000001', '2024-01-02', '*st平安', 0.05],
    ['688981', '2024-01-02', 'SST前锋', 0.2],
    ['600000', '2024-01-02', '浦发ST', 0.1],
  ])('%s on %s named "%s" → %d', (code, date, name, ratio) => {
    expect(priceLimitRatio(code, date, name)).toBe(ratio);
  });

  it('reads no name as no risk warning', () => {
    expect(priceLimitRatio('600000', '2024-01-02')).toBe(0.1);
  });
});

describe('limit prices', () => {
  it.each([
    [10, '600000', '2024-01-02', '', 11, 9],
    [12.34, '688001', '2024-01-02', '', 14.81, 9.87],
    [7.77, '600000', '2024-01-02', 'ST某某', 8.16, 7.38],
    [10.05, '600000', '2024-01-02', '', 11.06, 9.05],
    // 17.15 × 1.1 is stored just below 18.865; the half cent still goes up
    [17.15, '600000', '2024-01-02', '', 18.87, 15.44],
    [1.91, '600000', '2024-01-02', '', 2.1, 1.72],
    [8.88, '830799', '2024-01-02', '', 11.54, 6.22],
  ])('previous close %d of %s: up %d, down %d', (close, code, date, name, up, down) => {
    expect(limitUpPrice(close, code, date, name)).toBe(up);
    expect(limitDownPrice(close, code, date, name)).toBe(down);
  });
});

describe('board tolerance', () => {
  it.each([
    [11, 0.01],
    [33, 0.0165],
  ])('of the limit %d is %d', (limit, tolerance) => {
    expect(boardTolerance(limit)).toBeCloseTo(tolerance, 12);
  });

  it.each([
    [10.99, 11, true],
    [10.98, 11, false],
    [2.09, 2.1, true],
    [2.08, 2.1, false],
    [32.9835, 33, true],
    [32.98, 33, false],
  ])('%d against the limit %d counts as at the limit: %s', (price, limit, expected) => {
    expect(isAtUpperLimit(price, limit)).toBe(expected);
  });
});

describe('limitUpPatternLabel', () => {
  it.each([
    ['first-board', '首板'],
    ['consecutive-board', '连板'],
    ['failed-board', '炸板'],
    ['all', '全部形态'],
    ['toString', '全部形态'],
    ['', '全部形态'],
  ])('%s → %s', (pattern, label) => {
    expect(limitUpPatternLabel(pattern)).toBe(label);
  });
});
