// The one persisted document: loaded once, held in a ref that always has the latest version, and
// saved through the queue after every change. Every change is computed from that ref at the moment
// it is applied, so a timer tick and a click in the same turn both stay, and a change that answers
// no new document (a refused order) triggers no render and no save.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { AppState } from '../state/app-state';
import { createEmptyAppState } from '../state/app-state';
import { StateNotSavedError, stateNotSavedMessage } from '../state/local-state-store';
import { keepStateBeforeLeaving, loadState, saveState } from '../state/state-store';
import { createSaveQueue, type SaveQueue, type SaveUrgency } from './save-queue';

export type DocumentChange = (document: AppState) => AppState | undefined;

export interface AppDocument {
  document: AppState;
  loaded: boolean;
  /** The latest document, also between a change and the render it causes. */
  latest: () => AppState;
  /** Applies a change to the latest document; answers whether it made a new one. */
  change: (change: DocumentChange, urgency?: SaveUrgency) => boolean;
  /** Writes whatever is pending now (leaving a screen). */
  flush: () => void;
  /** The text of a save that failed, until a save succeeds again. */
  saveFailure: string | null;
}

export interface DocumentStorage {
  load: () => Promise<AppState>;
  save: (document: AppState) => Promise<void>;
  /** Synchronous, as the page goes away: keeps what the queued save has not committed yet. */
  keepBeforeLeaving: (document: AppState) => void;
}

const browserStorage: DocumentStorage = { load: loadState, save: saveState, keepBeforeLeaving: keepStateBeforeLeaving };

export function useAppDocument(storage: DocumentStorage = browserStorage): AppDocument {
  const ref = useRef<AppState>(createEmptyAppState());
  const loadedRef = useRef(false);
  const [document, setDocument] = useState<AppState>(ref.current);
  const [loaded, setLoaded] = useState(false);
  const [saveFailure, setSaveFailure] = useState<string | null>(null);

  const [queue] = useState<SaveQueue>(() =>
    createSaveQueue({
      current: () => ref.current,
      save: (next) => storage.save(next),
      onSaved: () => setSaveFailure(null),
      onFailed: (error) => {
        const text = error instanceof StateNotSavedError ? error.message : stateNotSavedMessage;
        // Once per streak: a notice already up stays as it is until a save succeeds.
        setSaveFailure((shown) => shown ?? text);
      },
    }),
  );

  useEffect(() => {
    let live = true;
    void storage.load().then((state) => {
      if (!live || loadedRef.current) return;
      ref.current = state;
      loadedRef.current = true;
      setDocument(state);
      setLoaded(true);
      // The loaded document is written back at once, so a migrated layout is stored migrated.
      queue.request('now');
    });
    return () => {
      live = false;
    };
  }, [storage, queue]);

  // A page that goes away (reload, window closed) may not live to see the database commit, so
  // what is pending is also kept synchronously; the next start joins it with the database.
  useEffect(() => {
    const leave = () => {
      queue.flush();
      if (loadedRef.current) storage.keepBeforeLeaving(ref.current);
    };
    const onVisibility = () => {
      if (globalThis.document.visibilityState === 'hidden') leave();
    };
    window.addEventListener('pagehide', leave);
    window.addEventListener('beforeunload', leave);
    globalThis.document.addEventListener('visibilitychange', onVisibility);
    return () => {
      window.removeEventListener('pagehide', leave);
      window.removeEventListener('beforeunload', leave);
      globalThis.document.removeEventListener('visibilitychange', onVisibility);
      queue.flush();
    };
  }, [queue, storage]);

  const change = useCallback(
    (apply: DocumentChange, urgency: SaveUrgency = 'soon') => {
      const next = apply(ref.current);
      if (next === undefined || next === ref.current) return false;
      ref.current = next;
      setDocument(next);
      if (loadedRef.current) queue.request(urgency);
      return true;
    },
    [queue],
  );

  const latest = useCallback(() => ref.current, []);
  const flush = useCallback(() => queue.flush(), [queue]);

  return { document, loaded, latest, change, flush, saveFailure };
}
