// The side column's figures, computed from the session and the day view: the quote, the running
// metrics (with the limit state for limit-up trainings), position and cash. Pure, so the texts,
// signs and colours are tested without rendering.

import { limitUpPatternLabel } from '../../engine/limit-up-labels';
import {
  holdBenchmarkEquity,
  intradayEquity,
  realizedReturnOnSales,
  sellableQuantity,
} from '../../engine/intraday-queries';
import type { IntradaySession } from '../../engine/intraday-types';
import type { Instrument } from '../../market/market-types';
import {
  formatAmount,
  formatFixed,
  plusSign,
  shownValue,
  signClass,
  signedAmount,
  timeOfDay,
} from './figure-format';
import type { LimitState } from './limit-state';

export const hiddenText = '——';

export interface Quote {
  direction: 'up' | 'down';
  name: string;
  code: string;
  price: string;
  /** "+1.23%　+0.12": the percent, an ideographic space, the change. */
  change: string;
}

export interface QuoteInput {
  instrument: Instrument;
  instrumentHidden: boolean;
  currentClose: number;
  previousClose: number;
}

export function quoteOf({
  instrument,
  instrumentHidden,
  currentClose,
  previousClose,
}: QuoteInput): Quote {
  const change = currentClose - previousClose;
  const percent = previousClose === 0 ? 0 : (change / previousClose) * 100;
  const sign = plusSign(change);
  const percentText = formatFixed(percent);
  // A change of less than a cent reads "+0.00" while its percent may still read "-0.03": that
  // percent brings its own sign, instead of the change's "+" making it "+-0.03".
  const percentSign = percentText.startsWith('-') ? '' : sign;
  return {
    direction: shownValue(change) >= 0 ? 'up' : 'down',
    name: instrumentHidden ? hiddenText : instrument.name,
    code: instrumentHidden ? hiddenText : instrument.code,
    price: formatFixed(currentClose),
    change: `${percentSign}${percentText}%\u3000${sign}${formatFixed(change)}`,
  };
}

export interface MetricRow {
  label: string;
  value: string;
  /** A market colour class, or none for the container's colour. */
  className?: 'up-text' | 'down-text';
}

export interface MetricsInput {
  session: IntradaySession;
  limitUpKind: boolean;
  limitState: LimitState;
}

function limitStateClass(state: LimitState): MetricRow['className'] {
  if (state.sealed) return 'up-text';
  return state.touched ? 'down-text' : undefined;
}

function moneyRow(label: string, value: number): MetricRow {
  return { label, value: signedAmount(value), className: signClass(value) };
}

export function primaryMetrics({ session, limitUpKind, limitState }: MetricsInput): MetricRow[] {
  const bar = session.minuteBars[session.currentBarIndex];
  const equity = intradayEquity(session);
  const rows: MetricRow[] = [
    { label: '当前时间', value: bar === undefined ? '' : timeOfDay(bar.date) },
    { label: '训练天数', value: `${session.currentDayIndex + 1}/${session.tradingDates.length}` },
  ];
  if (limitUpKind) {
    rows.push(
      { label: '训练形态', value: limitUpPatternLabel(session.limitUpPattern ?? '') },
      {
        label: '涨停价格',
        value: limitState.statePrice === null ? '' : formatFixed(limitState.statePrice),
        className: 'up-text',
      },
      { label: '盘中状态', value: limitState.text, className: limitStateClass(limitState) },
    );
  }
  rows.push(
    moneyRow('今日盈亏', equity - session.dayStartEquity),
    moneyRow('累计盈亏', equity - session.config.initialCash),
    moneyRow('相对持有', equity - holdBenchmarkEquity(session)),
  );
  if (!limitUpKind) {
    const rate = realizedReturnOnSales(session);
    rows.push({
      label: '做T盈亏百分比',
      value: `${plusSign(rate)}${formatFixed(rate)}%`,
      className: signClass(rate),
    });
  }
  return rows;
}

export function positionMetrics(session: IntradaySession): MetricRow[] {
  return [
    { label: '现持有数', value: String(session.longQuantity) },
    { label: '可卖数量', value: String(sellableQuantity(session)) },
    { label: '今日买入', value: String(session.todayBoughtQuantity) },
    { label: '持仓成本', value: formatFixed(session.longAveragePrice) },
    { label: '可用余额', value: formatAmount(session.cash) },
  ];
}
