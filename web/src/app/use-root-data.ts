// The values every screen and starter reads, derived from the root's state and recomputed only when
// their inputs change; the latest of each is also kept for handlers that run after an await.

import { useMemo, useRef } from 'react';
import type { ChartSettings } from '../chart/chart-settings';
import { defaultChartSettings, normalizeChartSettings } from '../chart/chart-settings';
import type { Bar, Instrument } from '../market/market-types';
import type { ThemeSettings } from '../theme/theme-settings';
import { defaultThemeSettings, normalizeThemeSettings } from '../theme/theme-settings';
import type { AppState } from '../state/document/app-state';
import { allBarsOf, availableRangeOf, mergeInstruments, type AvailableRange } from './root-data';

export interface RootData {
  instruments: Instrument[];
  allBars: ReadonlyMap<string, Bar[]>;
  availableRange: AvailableRange;
  chartSettings: ChartSettings;
  themeSettings: ThemeSettings;
  latestInstruments: () => Instrument[];
  latestBars: (code: string) => Bar[] | undefined;
}

const noBars: Readonly<Record<string, Bar[]>> = Object.freeze({});

export function useRootData(
  document: AppState,
  serverInstruments: Instrument[],
  fetchedBars: ReadonlyMap<string, Bar[]>,
): RootData {
  const imported = document.importedInstruments;
  const importedBars = document.importedBars ?? noBars;
  const instruments = useMemo(
    () => mergeInstruments(serverInstruments, imported ?? []),
    [serverInstruments, imported],
  );
  const allBars = useMemo(() => allBarsOf(fetchedBars, importedBars), [fetchedBars, importedBars]);
  const availableRange = useMemo(() => availableRangeOf(allBars, Date.now()), [allBars]);
  const storedChart = document.chartSettings;
  const storedTheme = document.themeSettings;
  const chartSettings = useMemo(
    () => normalizeChartSettings(storedChart ?? defaultChartSettings),
    [storedChart],
  );
  const themeSettings = useMemo(
    () => normalizeThemeSettings(storedTheme ?? defaultThemeSettings),
    [storedTheme],
  );

  const latest = useRef({ instruments, allBars });
  latest.current = { instruments, allBars };
  const handles = useMemo(
    () => ({
      latestInstruments: () => latest.current.instruments,
      latestBars: (code: string) => latest.current.allBars.get(code),
    }),
    [],
  );

  return { instruments, allBars, availableRange, chartSettings, themeSettings, ...handles };
}
