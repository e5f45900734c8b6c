// @vitest-environment jsdom
import { render } from '@testing-library/react';
import { describe, expect, it } from 'vitest';
import type { TradeRow } from './daily-view-model';
import { TradeList } from './trade-list';

const row = (id: string, date: string): TradeRow => ({
  id,
  date,
  action: '买入',
  tone: 'up-text',
  price: '10.00',
  quantity: '100',
});

const dates = () =>
  [...document.querySelectorAll('.trade-list > div:not(.trade-list-head) span:first-child')].map(
    (cell) => cell.textContent,
  );

describe('the trade list', () => {
  // A damaged record may hold two trades of one id; each is still a row of its own.
  it('keeps every row when two trades share an id, as newer trades come in on top', () => {
    const { rerender } = render(<TradeList rows={[row('t', '01-02'), row('t', '01-01')]} />);
    rerender(<TradeList rows={[row('n', '01-03'), row('t', '01-02'), row('t', '01-01')]} />);
    expect(dates()).toEqual(['01-03', '01-02', '01-01']);
    rerender(
      <TradeList
        rows={[row('m', '01-04'), row('n', '01-03'), row('t', '01-02'), row('t', '01-01')]}
      />,
    );
    expect(dates()).toEqual(['01-04', '01-03', '01-02', '01-01']);
  });
});
