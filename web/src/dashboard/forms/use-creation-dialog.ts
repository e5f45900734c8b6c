// One creation dialog's form, kept while the dashboard is shown: its record, its search text, whether
// it is open and whether a start is running.

import { useCallback, useRef, useState } from 'react';
import type { IntradayTrainingConfig } from '../../engine/intraday-types';
import type { Instrument } from '../../market/market-types';
import type { TrainingPreferences } from '../../state/document/app-state';
import {
  checkedDialogConfig,
  dialogPreferencesOf,
  handOverConfig,
  initialDialogConfig,
  preferenceKeys,
  type DialogKind,
} from './dialog-config';
import { matchInstrument } from './instrument-search';
import { usePreferencePatch } from './use-preference-patch';

export interface CreationDialogOptions {
  instruments: readonly Instrument[];
  trainingPreferences: TrainingPreferences | undefined;
  onTrainingPreferencesChange: (patch: Partial<TrainingPreferences>) => void;
  onStart: (config: IntradayTrainingConfig) => Promise<void>;
}

export interface CreationDialogState {
  kind: DialogKind;
  config: IntradayTrainingConfig;
  update: (change: Partial<IntradayTrainingConfig>) => void;
  searchText: string;
  search: (text: string) => void;
  /** The instrument of `instrumentCode`, when one is selected. */
  selected: Instrument | undefined;
  /** "指定股票" without a selected instrument, or a start running. */
  submitDisabled: boolean;
  open: boolean;
  busy: boolean;
  show: () => void;
  close: () => void;
  submit: () => Promise<void>;
}

export function useCreationDialog(
  kind: DialogKind,
  options: CreationDialogOptions,
): CreationDialogState {
  const { instruments, onStart } = options;
  const [config, setConfig] = useState(() =>
    initialDialogConfig(kind, options.trainingPreferences),
  );
  const [searchText, setSearchText] = useState('');
  const [open, setOpen] = useState(false);
  const [busy, setBusy] = useState(false);
  const running = useRef(false);

  usePreferencePatch(
    preferenceKeys[kind],
    dialogPreferencesOf(config),
    options.onTrainingPreferencesChange,
  );

  const update = useCallback((change: Partial<IntradayTrainingConfig>) => {
    setConfig((current) => ({ ...current, ...change }));
  }, []);

  const search = (text: string) => {
    setSearchText(text);
    const match = matchInstrument(kind, instruments, text);
    setConfig((current) => ({ ...current, instrumentCode: match?.code }));
  };

  const selected =
    config.instrumentCode === undefined
      ? undefined
      : instruments.find((instrument) => instrument.code === config.instrumentCode);

  const show = () => {
    setConfig((current) => checkedDialogConfig(kind, current));
    setOpen(true);
  };
  const close = useCallback(() => setOpen(false), []);

  const submit = async () => {
    if (running.current || (config.instrumentMode === 'specified' && selected === undefined))
      return;
    running.current = true;
    setBusy(true);
    try {
      await onStart(handOverConfig(kind, config));
    } catch {
      // The root reports its own failures; the dialog only has to close.
    } finally {
      setOpen(false);
      running.current = false;
      setBusy(false);
    }
  };

  return {
    kind,
    config,
    update,
    searchText,
    search,
    selected,
    submitDisabled: busy || (config.instrumentMode === 'specified' && selected === undefined),
    open,
    busy,
    show,
    close,
    submit,
  };
}
