// Which training is on screen, the summary shown with it, and the records tab the dashboard opens
// with. Each value is also kept in a ref, so a handler that runs after an await or in a timer acts
// on the latest selection, not on the one of the render that created it.

import { useCallback, useMemo, useRef, useState } from 'react';
import type { RecordCategory } from '../dashboard/record-category';
import type { TrainingSummary } from '../engine/daily-types';

export interface Selection {
  dailyId: string | null;
  intradayId: string | null;
  summary: TrainingSummary | null;
  recordCategory: RecordCategory;
}

export interface TrainingSelection extends Selection {
  latest: () => Selection;
  update: (patch: Partial<Selection>) => void;
}

const initial: Selection = {
  dailyId: null,
  intradayId: null,
  summary: null,
  recordCategory: 'blind',
};

export function useTrainingSelection(): TrainingSelection {
  const ref = useRef<Selection>(initial);
  const [selection, setSelection] = useState<Selection>(initial);
  const update = useCallback((patch: Partial<Selection>) => {
    ref.current = { ...ref.current, ...patch };
    setSelection(ref.current);
  }, []);
  const latest = useCallback(() => ref.current, []);
  return useMemo(() => ({ ...selection, latest, update }), [selection, latest, update]);
}
