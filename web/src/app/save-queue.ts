// When the document is written: one save at a time, always of the latest document, off the path
// of the step that changed it. Frequent changes (autoplay steps, drawings, settings) are written at
// most once a second, the first at once; orders, day ends, finishes and leaving a screen are
// written at once.

export type SaveUrgency = 'soon' | 'now';

export interface SaveQueueOptions<D> {
  /** The document to write, read when the write starts. */
  current: () => D;
  save: (document: D) => Promise<void>;
  onSaved: () => void;
  onFailed: (error: unknown) => void;
  /** The least time between the starts of two coalesced writes. */
  intervalMs?: number;
  now?: () => number;
}

export interface SaveQueue {
  request(urgency: SaveUrgency): void;
  /** Writes at once what is pending (leaving a screen, the page going away). */
  flush(): void;
  /** Stops the timer; a write in flight still finishes. */
  dispose(): void;
}

export function createSaveQueue<D>(options: SaveQueueOptions<D>): SaveQueue {
  const interval = options.intervalMs ?? 1000;
  const now = options.now ?? Date.now;
  let inFlight = false;
  let dirty = false;
  let urgent = false;
  let disposed = false;
  let lastStart = Number.NEGATIVE_INFINITY;
  let timer: ReturnType<typeof setTimeout> | undefined;

  const cancelTimer = () => {
    if (timer !== undefined) clearTimeout(timer);
    timer = undefined;
  };

  const run = () => {
    cancelTimer();
    if (inFlight || !dirty) return;
    dirty = false;
    urgent = false;
    inFlight = true;
    lastStart = now();
    let write: Promise<void>;
    try {
      write = options.save(options.current());
    } catch (error) {
      write = Promise.reject(error);
    }
    write.then(options.onSaved, options.onFailed).finally(() => {
      inFlight = false;
      if (dirty && !disposed) schedule();
    });
  };

  const schedule = () => {
    if (inFlight) return;
    if (urgent) {
      run();
      return;
    }
    if (timer !== undefined) return;
    const wait = lastStart + interval - now();
    if (wait <= 0) run();
    else timer = setTimeout(run, wait);
  };

  return {
    request(urgency) {
      if (disposed) return;
      dirty = true;
      if (urgency === 'now') {
        urgent = true;
        cancelTimer();
      }
      schedule();
    },
    flush() {
      if (disposed || !dirty) return;
      urgent = true;
      cancelTimer();
      schedule();
    },
    dispose() {
      disposed = true;
      cancelTimer();
    },
  };
}
