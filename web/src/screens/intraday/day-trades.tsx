import { memo } from 'react';
import type { Trade } from '../../engine/daily-types';
import { formatFixed, timeOfDay } from './figure-format';

const shownTrades = 4;

/** The current day's latest trades, newest first. */
export const DayTrades = memo(function DayTrades({ trades }: { trades: readonly Trade[] }) {
  const latest = trades.slice(-shownTrades).reverse();
  return (
    <div className="intraday-day-summary">
      <strong>今日交易流水</strong>
      {latest.length === 0 ? (
        <p>今日暂无交易</p>
      ) : (
        latest.map((trade, index) => {
          const buy = trade.action === 'BUY';
          return (
            <div key={`${trade.id}-${index}`}>
              <span>{timeOfDay(trade.date)}</span>
              <b className={buy ? 'up-text' : 'down-text'}>
                {buy ? '买入' : '卖出'} {trade.quantity}
              </b>
              <em>{formatFixed(trade.price)}</em>
            </div>
          );
        })
      )}
    </div>
  );
});
