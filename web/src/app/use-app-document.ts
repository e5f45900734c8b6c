// The one persisted document: loaded once, held in a ref that always has the latest version, and
// saved through the queue after every change. Every change is computed from that ref at the moment
// it is applied, so a timer tick and a click in the same turn both stay, and a change that answers
// no new document (a refused order) triggers no render and no save. Other windows of the profile
// write too: their writes are laid into the latest document as they are found (on their notice,
// when the window gets the focus or shows again, and every few seconds), and a session is read
// whole from its record when it is opened, since the start reads only the heads.

import { useCallback, useEffect, useRef, useState } from 'react';
import type { AppState } from '../state/document/app-state';
import { createEmptyAppState } from '../state/document/app-state';
import type { ListName } from '../state/storage/document-records';
import { StateNotSavedError, stateNotSavedMessage } from '../state/storage/state-store';
import { isHead, type StoredSession } from '../state/document/session-heads';
import {
  keepStateBeforeLeaving,
  loadState,
  openStoredSession,
  refreshState,
  saveState,
  subscribeToState,
} from '../state/storage/app-state-store';
import { createSaveQueue, type SaveQueue, type SaveUrgency } from './save-queue';

export type DocumentChange = (document: AppState) => AppState | undefined;

export interface AppDocument {
  document: AppState;
  loaded: boolean;
  /** The latest document, also between a change and the render it causes. */
  latest: () => AppState;
  /** Applies a change to the latest document; answers whether it made a new one. */
  change: (change: DocumentChange, urgency?: SaveUrgency) => boolean;
  /**
   * The whole session with this id, read from its record when the document holds only its head;
   * none when it is gone or cannot be read.
   */
  open: (list: ListName, id: string) => Promise<StoredSession | undefined>;
  /** Writes whatever is pending now (leaving a screen). */
  flush: () => void;
  /** The text of a save that failed, until a save succeeds again. */
  saveFailure: string | null;
}

export interface DocumentStorage {
  load: () => Promise<AppState>;
  /** Writes the latest document, which it takes from `latest` when the write starts. */
  save: (latest: () => AppState) => Promise<void>;
  /** Synchronous, as the page goes away: keeps what the queued save has not committed yet. */
  keepBeforeLeaving: (document: AppState) => void;
  open: (list: ListName, id: string) => Promise<StoredSession | undefined>;
  /** Looks for other windows' writes; they arrive through `subscribe`. */
  refresh: () => Promise<void>;
  subscribe: (listener: (rebase: (document: AppState) => AppState) => void) => () => void;
}

const browserStorage: DocumentStorage = {
  load: loadState,
  save: saveState,
  keepBeforeLeaving: keepStateBeforeLeaving,
  open: openStoredSession,
  refresh: refreshState,
  subscribe: subscribeToState,
};

/** How often a window looks for other windows' writes that no notice announced (a second launch). */
export const refreshIntervalMs = 3000;

function replaceEntry(
  document: AppState,
  list: ListName,
  whole: StoredSession,
): AppState | undefined {
  const entries = (document[list] ?? []) as StoredSession[];
  const at = entries.findIndex((entry) => entry.id === whole.id);
  if (at < 0 || !isHead(entries[at])) return undefined;
  const next = [...entries];
  next[at] = whole;
  return { ...document, [list]: next };
}

export function useAppDocument(storage: DocumentStorage = browserStorage): AppDocument {
  const ref = useRef<AppState>(createEmptyAppState());
  const loadedRef = useRef(false);
  const [document, setDocument] = useState<AppState>(ref.current);
  const [loaded, setLoaded] = useState(false);
  const [saveFailure, setSaveFailure] = useState<string | null>(null);

  const [queue] = useState<SaveQueue>(() =>
    createSaveQueue({
      save: () => storage.save(() => ref.current),
      onSaved: () => setSaveFailure(null),
      onFailed: (error) => {
        const text = error instanceof StateNotSavedError ? error.message : stateNotSavedMessage;
        // Once per streak: a notice already up stays as it is until a save succeeds.
        setSaveFailure((shown) => shown ?? text);
      },
    }),
  );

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

  // Other windows' writes, laid into the latest document; what this window changed stays. (Before
  // the load has answered, the document it answers already holds them.)
  useEffect(
    () =>
      storage.subscribe((rebase) => {
        if (loadedRef.current) change(rebase, 'now');
      }),
    [storage, change],
  );

  useEffect(() => {
    const look = () => {
      if (loadedRef.current) void storage.refresh().catch(() => undefined);
    };
    const onVisibility = () => {
      if (globalThis.document.visibilityState === 'visible') look();
    };
    const timer = setInterval(look, refreshIntervalMs);
    window.addEventListener('focus', look);
    globalThis.document.addEventListener('visibilitychange', onVisibility);
    return () => {
      clearInterval(timer);
      window.removeEventListener('focus', look);
      globalThis.document.removeEventListener('visibilitychange', onVisibility);
    };
  }, [storage]);

  // A page that goes away (reload, window closed) may not live to see the database commit, so
  // what is pending is also kept synchronously; the next start joins it with the database. The
  // root is unmounted only by a render failure, and the error screen's reload then hears no page
  // events of this hook any more: what is pending is kept as the root goes.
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
      leave();
    };
  }, [queue, storage]);

  const open = useCallback(
    async (list: ListName, id: string): Promise<StoredSession | undefined> => {
      const held = ((ref.current[list] ?? []) as StoredSession[]).find((entry) => entry.id === id);
      if (held !== undefined && !isHead(held)) return held;
      const whole = await storage.open(list, id);
      if (whole === undefined) return undefined;
      // Taken into the document only where it still holds the head: a deletion since wins.
      change((current) => replaceEntry(current, list, whole));
      const now = ((ref.current[list] ?? []) as StoredSession[]).find((entry) => entry.id === id);
      return now !== undefined && !isHead(now) ? now : undefined;
    },
    [storage, change],
  );

  const latest = useCallback(() => ref.current, []);
  const flush = useCallback(() => queue.flush(), [queue]);

  return { document, loaded, latest, change, open, flush, saveFailure };
}
