// The update check of the start-up: a newer release found once per start, until its card is closed.

import { useCallback, useEffect, useState } from 'react';
import { checkForUpdate, type UpdateInfo } from '../update/update-check';

export function usePendingUpdate(check: () => Promise<UpdateInfo | null> = checkForUpdate) {
  const [pending, setPending] = useState<UpdateInfo | null>(null);
  useEffect(() => {
    let live = true;
    void check().then((update) => {
      if (live) setPending(update);
    });
    return () => {
      live = false;
    };
  }, [check]);
  const close = useCallback(() => setPending(null), []);
  return { pending, close };
}
