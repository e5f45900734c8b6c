// Remembers a dialog's settings: one patch when the dashboard is shown, then one whenever one of the
// four remembered fields changes. The root's answer (new preferences coming back as a prop) never
// starts another patch: only the dialog's own record is watched, and a patch equal to the last one
// sent (a StrictMode re-run, a re-render) is not sent again.

import { useEffect, useRef } from 'react';
import type { DialogPreferences, TrainingPreferences } from '../../state/document/app-state';

export function usePreferencePatch(
  key: 'intraday' | 'limitUp',
  preferences: DialogPreferences,
  onChange: (patch: Partial<TrainingPreferences>) => void,
): void {
  const latestOnChange = useRef(onChange);
  latestOnChange.current = onChange;
  const lastSent = useRef<string | undefined>(undefined);
  const { trainingDays, hideDate, hideInstrument, initialCash } = preferences;

  useEffect(() => {
    const entry: DialogPreferences = { trainingDays, hideDate, hideInstrument, initialCash };
    const signature = JSON.stringify(entry);
    if (lastSent.current === signature) return;
    lastSent.current = signature;
    latestOnChange.current({ [key]: entry });
  }, [key, trainingDays, hideDate, hideInstrument, initialCash]);
}
