// Long work in short slices of idle time, so the page keeps answering: each slice stops when its
// time is up and the next one waits for the browser to be idle again (a timer where the browser
// has no idle callbacks).

/** The longest a slice may run, well inside a 60 Hz frame. */
export const sliceBudgetMs = 8;
/** The least a slice runs even when the browser reports little idle time left. */
const minimumSliceMs = 3;
/** An idle callback is forced after this long, so busy pages still make progress. */
const idleTimeoutMs = 60;

/**
 * Runs `slice` until it answers false; `shouldYield` tells it when its time is up. Answers a
 * function that cancels what has not run yet.
 */
export function runInIdleSlices(slice: (shouldYield: () => boolean) => boolean): () => void {
  let cancelled = false;
  let handle: number | undefined;
  const idle = typeof window !== 'undefined' && typeof window.requestIdleCallback === 'function';

  const schedule = () => {
    if (idle) handle = window.requestIdleCallback(run, { timeout: idleTimeoutMs });
    else handle = window.setTimeout(() => run(null), 0);
  };

  const run = (deadline: IdleDeadline | null) => {
    handle = undefined;
    if (cancelled) return;
    const started = performance.now();
    const budget = Math.max(
      minimumSliceMs,
      Math.min(sliceBudgetMs, deadline?.timeRemaining() ?? sliceBudgetMs),
    );
    const more = slice(() => performance.now() - started >= budget);
    if (more && !cancelled) schedule();
  };

  schedule();
  return () => {
    cancelled = true;
    if (handle === undefined) return;
    if (idle) window.cancelIdleCallback(handle);
    else window.clearTimeout(handle);
  };
}

/**
 * Runs `task` once, in the first idle time `delayMs` after now (by a timer where the browser has
 * no idle callbacks). Answers a function that cancels it if it has not run yet.
 */
export function runWhenIdle(task: () => void, delayMs: number): () => void {
  let timer: number | undefined;
  let idleHandle: number | undefined;
  const idle = typeof window !== 'undefined' && typeof window.requestIdleCallback === 'function';
  timer = window.setTimeout(() => {
    timer = undefined;
    if (idle) {
      idleHandle = window.requestIdleCallback(
        () => {
          idleHandle = undefined;
          task();
        },
        { timeout: idleTimeoutMs },
      );
    } else task();
  }, delayMs);
  return () => {
    if (timer !== undefined) window.clearTimeout(timer);
    if (idleHandle !== undefined) window.cancelIdleCallback(idleHandle);
    timer = undefined;
    idleHandle = undefined;
  };
}
