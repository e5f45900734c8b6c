// The market data the root holds for this run: the heartbeat and the instrument list (both again
// whenever the account changes) and the daily series fetched by the starters.

import { useCallback, useEffect, useRef, useState } from 'react';
import { fetchInstruments } from '../api/market-api';
import { sendHeartbeat } from '../api/service-api';
import type { Account } from '../api/service-types';
import type { Bar, Instrument } from '../market/market-types';

export const heartbeatIntervalMs = 240_000;
export const emptyListStatus = '联网行情暂无股票列表';
export const listFailedStatus = '联网行情服务不可用';

export function listStatus(count: number): string {
  return count > 0 ? `联网行情 ${count} 只` : emptyListStatus;
}

export interface MarketService {
  fetchInstruments: () => Promise<Instrument[]>;
  sendHeartbeat: () => Promise<unknown>;
}

const service: MarketService = { fetchInstruments, sendHeartbeat };

export interface MarketState {
  instruments: Instrument[];
  dataStatus: string;
  fetchedBars: ReadonlyMap<string, Bar[]>;
  rememberBars: (code: string, bars: Bar[]) => void;
}

export function useMarket(account: Account | null, api: MarketService = service): MarketState {
  const [instruments, setInstruments] = useState<Instrument[]>([]);
  const [dataStatus, setDataStatus] = useState('');
  const [fetchedBars, setFetchedBars] = useState<ReadonlyMap<string, Bar[]>>(new Map());
  const requestRef = useRef(0);

  // A new account value (the cached copy and the one `/api/me` answers count as two) starts its
  // own heartbeat; the previous one stops.
  useEffect(() => {
    if (account === null) return undefined;
    const beat = () => void api.sendHeartbeat().catch(() => undefined);
    beat();
    const timer = setInterval(beat, heartbeatIntervalMs);
    return () => clearInterval(timer);
  }, [account, api]);

  // The latest request's answer wins: a late failure of an older one never empties a good list.
  useEffect(() => {
    if (account === null) return;
    requestRef.current += 1;
    const request = requestRef.current;
    api.fetchInstruments().then(
      (list) => {
        if (request !== requestRef.current) return;
        setInstruments(list);
        // An instrument the service lists twice is one instrument, as the merged list keeps it.
        setDataStatus(listStatus(new Set(list.map((instrument) => instrument.code)).size));
      },
      (error: unknown) => {
        if (request !== requestRef.current) return;
        setInstruments([]);
        setDataStatus(
          error instanceof Error && error.message !== '' ? error.message : listFailedStatus,
        );
      },
    );
  }, [account, api]);

  const rememberBars = useCallback((code: string, bars: Bar[]) => {
    setFetchedBars((previous) => new Map(previous).set(code, bars));
  }, []);

  return { instruments, dataStatus, fetchedBars, rememberBars };
}
