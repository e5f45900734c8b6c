import { describe, expect, it } from 'vitest';
import { bar } from '../../testing/bar-factory';
import { testInstrument } from '../../testing/intraday-screen-harness';
import { limitStateOf, type LimitStateInput } from './limit-state';

function input(fields: Partial<LimitStateInput> & { highs?: number[] }): LimitStateInput {
  const highs = fields.highs ?? [];
  return {
    limitUpKind: true,
    instrument: testInstrument(),
    day: '2024-03-05',
    previousClose: 10,
    revealed: highs.map((high, i) => bar(`2024-03-05 09:${30 + i}`, high, { high })),
    currentClose: highs[highs.length - 1],
    ...fields,
  };
}

describe('the board state of a limit-up day', () => {
  it.each([
    ['10 % board below the limit', {}, [10.5, 10.6], 11, '未触板'],
    ['10 % board within a cent of 11.00', {}, [10.5, 10.99], 11, '封板'],
    ['10 % board opened after touching', { currentClose: 10.8 }, [10.99, 10.8], 11, '已开板'],
    ['10 % board one cent short of touching', {}, [10.98], 11, '未触板'],
    [
      '20 % board (688) within 0.03 of 60.00',
      { previousClose: 50, instrument: testInstrument({ code: '688001' }) },
      [59.97],
      60,
      '封板',
    ],
    [
      '20 % board (688) just outside the tolerance',
      { previousClose: 50, instrument: testInstrument({ code: '688001' }) },
      [59.96],
      60,
      '未触板',
    ],
    [
      'ChiNext at 20 % since 2020-08-24',
      { previousClose: 50, instrument: testInstrument({ code: '300750' }) },
      [60],
      60,
      '封板',
    ],
  ] as const)('%s', (_, fields, highs, statePrice, text) => {
    const state = limitStateOf(input({ ...fields, highs: [...highs] }));
    expect(state.statePrice).toBe(statePrice);
    expect(state.text).toBe(text);
  });

  it.each([
    ['an ST name (5 %)', { instrument: testInstrument({ name: '*ST 某某' }) }, [10.5]],
    ['a 30 % board', { instrument: testInstrument({ code: '830001', market: 'BJ' }) }, [13]],
    ['a zero previous close', { previousClose: 0 }, [10]],
    ['an unusable previous close', { previousClose: Number.NaN }, [10]],
    ['an intraday training', { limitUpKind: false }, [11]],
  ] as const)('has no state price and never reads sealed for %s', (_, fields, highs) => {
    const state = limitStateOf(input({ ...fields, highs: [...highs] }));
    expect(state).toEqual({ statePrice: null, touched: false, sealed: false, text: '未触板' });
  });
});
