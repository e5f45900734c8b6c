// Board events of the daily upper price limit.

/** "all" is a filter only; an event always carries one of the other three. */
export type LimitUpPattern = 'all' | 'first-board' | 'consecutive-board' | 'failed-board';

export interface LimitUpEvent {
  /** Position of the event's bar in the series sorted by date. */
  index: number;
  /** YYYY-MM-DD. */
  date: string;
  pattern: Exclude<LimitUpPattern, 'all'>;
  limitPrice: number;
  previousClose: number;
}
