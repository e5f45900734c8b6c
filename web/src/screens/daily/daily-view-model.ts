// What the daily screen shows, computed from the session and its bars: pure, so every text and
// sign is tested without rendering.

import { maxOrderQuantity, sellableLongQuantity } from '../../engine/daily-orders';
import { accountEquity } from '../../engine/daily-session';
import type { TrainingSession, TrainingSummary } from '../../engine/daily-types';
import { centsText, roundToCent } from '../../engine/money';
import type { Bar, Instrument } from '../../market/market-types';
import { displayLocale } from '../../app-constants';
import { tradeActionLabel } from '../training-kit/order-labels';

const volumeFormat = new Intl.NumberFormat(displayLocale);

/** Stands for a hidden name or code. */
export const hiddenText = '——';

/** A value to the cent, never "-0.00": a value that rounds to zero reads 0.00. */
export const cents = centsText;

/** True when the value, rounded to the cent, is zero or more: what decides "+" and the rising colour. */
export function atLeastZero(value: number): boolean {
  return roundToCent(Number.isFinite(value) ? value : 0) >= 0;
}

/** "+" for zero or more (after rounding), the value to the cent; a negative brings its own sign. */
export function signedCents(value: number): string {
  return `${atLeastZero(value) ? '+' : ''}${cents(value)}`;
}

export interface RevealState {
  completed: boolean;
  instrumentHidden: boolean;
  dateHidden: boolean;
}

export function revealState(session: TrainingSession): RevealState {
  const completed = session.status === 'completed';
  return {
    completed,
    instrumentHidden: !completed && session.config.hideInstrument,
    dateHidden: !completed && session.config.hideDate,
  };
}

/**
 * The bars stepped over the bars to step, in percent. Scaled before dividing, so a progress of
 * exactly half a percent stays exact and its label rounds up (23 of 40 is 57.5 %, not 57.49…).
 */
export function progressPercent(session: TrainingSession): number {
  return (
    ((session.currentIndex - session.startIndex) * 100) /
    Math.max(1, session.endIndex - session.startIndex)
  );
}

export interface HeaderView {
  title: string;
  subtitle: string;
  progress: number;
  progressLabel: string;
}

export function headerView(session: TrainingSession): HeaderView {
  const { completed, dateHidden } = revealState(session);
  const progress = progressPercent(session);
  return {
    title: completed ? '训练回看' : '双盲训练',
    subtitle: dateHidden
      ? `第 ${session.currentIndex - session.startIndex + 1} 根`
      : 'K线图左下角显示日期',
    progress,
    progressLabel: `${Math.round(progress)}%`,
  };
}

export interface CurrentBars {
  current: Bar;
  previous: Bar;
}

/** The bar at the session's current index and the one before it (itself on the first bar). */
export function currentBars(bars: readonly Bar[], session: TrainingSession): CurrentBars | null {
  const current = bars[session.currentIndex];
  if (current === undefined) return null;
  return { current, previous: bars[session.currentIndex - 1] ?? current };
}

export interface Cell {
  label: string;
  value: string;
  /** The market colour class, when the value carries one. */
  tone?: 'up-text' | 'down-text';
}

export interface QuoteView {
  rising: boolean;
  name: string;
  code: string;
  price: string;
  changeLine: string;
  cells: Cell[];
}

export function quoteView(
  instrument: Instrument,
  reveal: RevealState,
  bars: CurrentBars,
): QuoteView {
  const { current, previous } = bars;
  // Prices are quoted in cents: the change is taken to the cent first, so float noise in the
  // closes can neither flip its sign nor leave a percentage where there is no change.
  const change = roundToCent(current.close - previous.close);
  const changePercent = previous.close === 0 ? 0 : (change / previous.close) * 100;
  const rising = atLeastZero(change);
  const sign = rising ? '+' : '';
  const amplitude = ((current.high - current.low) / Math.max(0.01, previous.close)) * 100;
  return {
    rising,
    name: reveal.instrumentHidden ? hiddenText : instrument.name,
    code: reveal.instrumentHidden ? hiddenText : instrument.code,
    price: cents(current.close),
    changeLine: `${sign}${cents(changePercent)}%\u3000${sign}${cents(change)}`,
    cells: [
      { label: '今开 ', value: cents(current.open) },
      { label: '最高 ', value: cents(current.high), tone: 'up-text' },
      { label: '最低 ', value: cents(current.low), tone: 'down-text' },
      { label: '总量 ', value: volumeFormat.format(current.volume) },
      { label: '涨跌 ', value: cents(change) },
      { label: '振幅 ', value: `${cents(amplitude)}%` },
    ],
  };
}

export function assetCells(session: TrainingSession, bar: Bar): Cell[] {
  const equity = accountEquity(session.cash, session.position, bar.close);
  const { initialCash } = session.config;
  const profit = equity - initialCash;
  const percent = initialCash === 0 ? 0 : (profit / initialCash) * 100;
  return [
    { label: '当前资产 ', value: cents(equity) },
    { label: '冻结资金 ', value: '0.00' },
    { label: '可用余额 ', value: cents(session.cash) },
    {
      label: '账户盈亏 ',
      value: `${cents(profit)} (${cents(percent)}%)`,
      tone: atLeastZero(profit) ? 'up-text' : 'down-text',
    },
  ];
}

export function positionCells(session: TrainingSession, bar: Bar): Cell[] {
  const { position } = session;
  const cost =
    position.longAveragePrice !== 0 ? position.longAveragePrice : position.shortAveragePrice;
  return [
    { label: '现持有数 ', value: String(position.longQuantity) },
    { label: '可卖数量 ', value: String(sellableLongQuantity(session)) },
    { label: '可买数量 ', value: String(maxOrderQuantity(session, bar, 'BUY')) },
    { label: '持仓成本 ', value: cents(cost) },
  ];
}

export interface TradeRow {
  id: string;
  date: string;
  action: string;
  tone: 'up-text' | 'down-text';
  price: string;
  quantity: string;
}

/** The session's trades, newest first; while the date is hidden a trade is named by its bar. */
export function tradeRows(session: TrainingSession, dateHidden: boolean): TradeRow[] {
  return session.trades
    .map((trade) => ({
      id: trade.id,
      date: dateHidden ? `第${trade.barIndex - session.startIndex + 1}根` : trade.date.slice(5),
      action: tradeActionLabel(trade.action),
      tone:
        trade.action === 'BUY' || trade.action === 'SHORT'
          ? ('up-text' as const)
          : ('down-text' as const),
      price: cents(trade.price),
      quantity: String(trade.quantity),
    }))
    .reverse();
}

export interface SummaryView {
  line: string;
  result: string;
  profit: boolean;
  cells: Cell[];
}

export function summaryView(summary: TrainingSummary, instrument: Instrument): SummaryView {
  const profit = atLeastZero(summary.returnRate);
  return {
    line: `${instrument.name} · ${summary.startDate} 至 ${summary.endDate}`,
    result: `${profit ? '+' : ''}${cents(summary.returnRate)}%`,
    profit,
    cells: [
      { label: '期末资产', value: cents(summary.finalEquity) },
      { label: '最大回撤', value: `${cents(summary.maxDrawdown)}%` },
      { label: '胜率', value: `${cents(summary.winRate)}%` },
      { label: '交易次数', value: String(summary.tradeCount) },
    ],
  };
}
