import { describe, expect, it } from 'vitest';
import {
  canShowNextMonth,
  canShowPreviousMonth,
  monthCells,
  moveView,
  selectableYears,
  viewOfDate,
} from './calendar-month';

describe('moveView', () => {
  const min = '2020-03-10';
  const max = '2024-08-20';

  it.each([
    [2022, 0, { year: 2021, month: 12 }],
    [2022, 13, { year: 2023, month: 1 }],
    [2022, -11, { year: 2021, month: 1 }],
    [2022, 25, { year: 2024, month: 1 }],
    [2024, 3, { year: 2024, month: 3 }],
  ])('carries %i/%i into the months', (year, month, view) =>
    expect(moveView(year, month, min, max)).toEqual(view),
  );

  it('holds the view inside the months of the bounds', () => {
    expect(moveView(2019, 6, min, max)).toEqual({ year: 2020, month: 3 });
    expect(moveView(2020, 2, min, max)).toEqual({ year: 2020, month: 3 });
    // March of a year past the upper bound shows the bound's month.
    expect(moveView(2025, 3, min, max)).toEqual({ year: 2024, month: 8 });
    expect(moveView(2024, 9, min, max)).toEqual({ year: 2024, month: 8 });
  });

  it('finds the month of a date within the bounds', () => {
    expect(viewOfDate('2030-01-01', min, max)).toEqual({ year: 2024, month: 8 });
  });
});

describe('the month arrows', () => {
  it.each([
    [{ year: 2024, month: 3 }, '2024-03-10', '2024-03-20', false, false],
    [{ year: 2024, month: 3 }, '2024-02-29', '2024-04-01', true, true],
    [{ year: 2024, month: 2 }, '2024-02-29', '2024-04-01', false, true],
    [{ year: 2024, month: 4 }, '2024-02-29', '2024-04-01', true, false],
  ])('on %j within %j–%j: previous %j, next %j', (view, min, max, previous, next) => {
    expect(canShowPreviousMonth(view, min)).toBe(previous);
    expect(canShowNextMonth(view, max)).toBe(next);
  });
});

describe('monthCells', () => {
  const blanks = (cells: ReturnType<typeof monthCells>) => {
    const leading = cells.findIndex((cell) => cell.kind === 'day');
    const lastDay = cells.map((cell) => cell.kind).lastIndexOf('day');
    return { leading, trailing: cells.length - lastDay - 1 };
  };

  it.each([
    // 2024-04-01 is a Monday, 2024-09-01 a Sunday, 2026-02-01 a Sunday (28 days).
    [{ year: 2024, month: 4 }, 0, 5, 35],
    [{ year: 2024, month: 9 }, 6, 6, 42],
    [{ year: 2021, month: 2 }, 0, 0, 28],
    [{ year: 2026, month: 2 }, 6, 1, 35],
  ])('%j starts with %i blanks and ends with %i in %i cells', (view, leading, trailing, total) => {
    const cells = monthCells(view);
    expect(blanks(cells)).toEqual({ leading, trailing });
    expect(cells).toHaveLength(total);
  });

  it('numbers the days with their date texts', () => {
    const days = monthCells({ year: 2024, month: 2 }).flatMap((cell) =>
      cell.kind === 'day' ? [cell] : [],
    );
    expect(days).toHaveLength(29);
    expect(days[0]).toEqual({ kind: 'day', day: 1, date: '2024-02-01' });
    expect(days.at(-1)?.date).toBe('2024-02-29');
  });
});

it('offers the years from the lower to the upper bound', () => {
  expect(selectableYears('2021-05-01', '2024-01-31')).toEqual([2021, 2022, 2023, 2024]);
});
