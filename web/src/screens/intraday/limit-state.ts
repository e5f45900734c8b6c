// The board state of a limit-up training's current day: has the price touched the day's upper
// limit, and is it sitting there now. Judged only on the main boards' 10 % and 20 % limits, and
// only against a usable previous close: without one every minute would read as sealed.

import { isUsablePrice } from '../../engine/money';
import { isAtUpperLimit, limitUpPrice, priceLimitRatio } from '../../engine/price-limits';
import type { Bar, Instrument } from '../../market/market-types';

export type LimitStateText = '封板' | '已开板' | '未触板';

export interface LimitState {
  /** The limit-up price judged against; null when the state does not apply. */
  statePrice: number | null;
  touched: boolean;
  sealed: boolean;
  text: LimitStateText;
}

export interface LimitStateInput {
  limitUpKind: boolean;
  instrument: Instrument;
  day: string;
  previousClose: number;
  revealed: readonly Bar[];
  currentClose: number | undefined;
}

const judgedRatios = [0.1, 0.2];

const noState: LimitState = { statePrice: null, touched: false, sealed: false, text: '未触板' };

export function limitStateOf(input: LimitStateInput): LimitState {
  const { instrument, day, previousClose } = input;
  if (!input.limitUpKind || !isUsablePrice(previousClose)) return noState;
  const ratio = priceLimitRatio(instrument.code, day, instrument.name);
  if (!judgedRatios.includes(ratio)) return noState;
  const statePrice = limitUpPrice(previousClose, instrument.code, day, instrument.name);
  const touched = input.revealed.some((bar) => isAtUpperLimit(bar.high, statePrice));
  const sealed = input.currentClose !== undefined && isAtUpperLimit(input.currentClose, statePrice);
  return { statePrice, touched, sealed, text: sealed ? '封板' : touched ? '已开板' : '未触板' };
}
