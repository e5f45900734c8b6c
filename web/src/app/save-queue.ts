// When the document is written: one save at a time, always of the latest document, and never inside
// the task of the change that asked for it (a step's frame is not kept waiting for the planning,
// the JSON and the database call; they run just after the frame). Frequent changes (autoplay
// steps, drawings, settings) are written at most once a second, the first at once; orders, day
// ends, finishes are written at once; leaving a screen or the page writes in the same task.

export type SaveUrgency = 'soon' | 'now';

/** Runs a task once the current one and the frame it leads to are done. */
export type Deferral = (task: () => void) => void;

export interface SaveQueueOptions {
  /** Writes the latest document (read when the write starts). */
  save: () => Promise<void>;
  onSaved: () => void;
  onFailed: (error: unknown) => void;
  /** The least time between the starts of two coalesced writes. */
  intervalMs?: number;
  now?: () => number;
  defer?: Deferral;
}

export interface SaveQueue {
  request(urgency: SaveUrgency): void;
  /** Writes at once what is pending (leaving a screen, the page going away). */
  flush(): void;
}

/**
 * After the next frame (a timeout started from the frame callback runs once it has been painted);
 * a page whose frames are not drawn (hidden) falls back to a plain timeout.
 */
export const afterNextFrame: Deferral = (task) => {
  let done = false;
  const once = () => {
    if (done) return;
    done = true;
    task();
  };
  const fallback = setTimeout(once, 100);
  if (typeof requestAnimationFrame === 'function') {
    requestAnimationFrame(() => {
      clearTimeout(fallback);
      setTimeout(once, 0);
    });
  }
};

export function createSaveQueue(options: SaveQueueOptions): SaveQueue {
  const interval = options.intervalMs ?? 1000;
  const now = options.now ?? Date.now;
  const defer = options.defer ?? afterNextFrame;
  let inFlight = false;
  let dirty = false;
  let urgent = false;
  let deferred = false;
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
      write = options.save();
    } catch (error) {
      write = Promise.reject(error);
    }
    write.then(options.onSaved, options.onFailed).finally(() => {
      inFlight = false;
      if (dirty) schedule();
    });
  };

  /** Runs the write past the current task and its frame, once however often it is asked for. */
  const runSoon = () => {
    if (deferred) return;
    deferred = true;
    defer(() => {
      deferred = false;
      run();
    });
  };

  const schedule = () => {
    if (inFlight) return;
    if (urgent) {
      cancelTimer();
      runSoon();
      return;
    }
    if (timer !== undefined || deferred) return;
    const wait = lastStart + interval - now();
    if (wait <= 0) runSoon();
    else timer = setTimeout(runSoon, wait);
  };

  return {
    request(urgency) {
      dirty = true;
      if (urgency === 'now') urgent = true;
      schedule();
    },
    flush() {
      if (!dirty) return;
      urgent = true;
      run();
    },
  };
}
