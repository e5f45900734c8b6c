// Market records as the training service sends them. Fields the front end does not read are
// kept wherever the whole object is kept.

export type Market = 'SH' | 'SZ' | 'BJ';

export type InstrumentStatus = 'listed' | 'delisted';

export interface Instrument {
  code: string;
  name: string;
  market: Market;
  industry: string;
  listedDate: string;
  status: InstrumentStatus;
}

/**
 * One price bar. A daily bar's `date` is "YYYY-MM-DD"; a 1-minute bar's is "YYYY-MM-DD HH:MM".
 * `code` is present on bars read back from storage.
 */
export interface Bar {
  code?: string;
  date: string;
  open: number;
  high: number;
  low: number;
  close: number;
  volume: number;
  amount?: number;
}

/** Which way an order goes: buy or sell a long position, open or cover a short one. */
export type TradeAction = 'BUY' | 'SELL' | 'SHORT' | 'COVER';
