import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSaveQueue, type SaveQueue } from './save-queue';

interface Harness {
  writes: number[];
  finish: () => Promise<void>;
  fail: (error: unknown) => Promise<void>;
  /** Runs what waits for the end of the current task and its frame. */
  frame: () => void;
  queue: SaveQueue;
  onSaved: ReturnType<typeof vi.fn>;
  onFailed: ReturnType<typeof vi.fn>;
  setDocument: (value: number) => void;
}

/** A queue over a store whose writes finish only when the test says so, and frames the test draws. */
function harness(): Harness {
  let document = 0;
  const writes: number[] = [];
  const pending: { resolve: () => void; reject: (error: unknown) => void }[] = [];
  const afterFrame: (() => void)[] = [];
  const onSaved = vi.fn();
  const onFailed = vi.fn();
  const queue = createSaveQueue({
    save: () =>
      new Promise<void>((resolve, reject) => {
        writes.push(document);
        pending.push({ resolve, reject });
      }),
    onSaved,
    onFailed,
    defer: (task) => afterFrame.push(task),
  });
  const frame = () => {
    for (const task of afterFrame.splice(0)) task();
  };
  const settle = async (run: (entry: (typeof pending)[number]) => void) => {
    const entry = pending.shift();
    if (entry) run(entry);
    await vi.advanceTimersByTimeAsync(0);
    frame();
  };
  return {
    writes,
    queue,
    onSaved,
    onFailed,
    frame,
    setDocument: (value) => {
      document = value;
    },
    finish: () => settle((entry) => entry.resolve()),
    fail: (error) => settle((entry) => entry.reject(error)),
  };
}

beforeEach(() => {
  vi.useFakeTimers();
});

afterEach(() => {
  vi.useRealTimers();
});

describe('the save queue', () => {
  it.each(['soon', 'now'] as const)(
    'never writes inside the task of the change that asked (%s), but right after its frame',
    (urgency) => {
      const h = harness();
      h.setDocument(1);
      h.queue.request(urgency);
      expect(h.writes).toEqual([]);
      h.frame();
      expect(h.writes).toEqual([1]);
    },
  );

  it('writes the first change after its frame and coalesces a burst to one write a second, of the latest document', async () => {
    const h = harness();
    h.setDocument(1);
    h.queue.request('soon');
    h.frame();
    expect(h.writes).toEqual([1]);
    await h.finish();
    // Steps every 300 ms: the one at 1,000 ms writes what steps 2 to 4 left; step 5 waits for 2,000.
    for (let step = 2; step <= 4; step += 1) {
      await vi.advanceTimersByTimeAsync(300);
      h.setDocument(step);
      h.queue.request('soon');
      h.frame();
    }
    expect(h.writes).toEqual([1]);
    await vi.advanceTimersByTimeAsync(100);
    h.frame();
    expect(h.writes).toEqual([1, 4]);
    await vi.advanceTimersByTimeAsync(200);
    h.setDocument(5);
    h.queue.request('soon');
    await h.finish();
    await vi.advanceTimersByTimeAsync(799);
    h.frame();
    expect(h.writes).toEqual([1, 4]);
    await vi.advanceTimersByTimeAsync(1);
    h.frame();
    expect(h.writes).toEqual([1, 4, 5]);
  });

  it('never runs two writes at once, and writes an urgent change right after the one in flight', async () => {
    const h = harness();
    h.setDocument(1);
    h.queue.request('now');
    h.frame();
    h.setDocument(2);
    h.queue.request('now');
    h.frame();
    expect(h.writes).toEqual([1]);
    await h.finish();
    expect(h.writes).toEqual([1, 2]);
  });

  it('flushes what a coalescing timer holds in the same task', async () => {
    const h = harness();
    h.setDocument(1);
    h.queue.request('soon');
    h.frame();
    await h.finish();
    h.setDocument(2);
    h.queue.request('soon');
    expect(h.writes).toEqual([1]);
    h.queue.flush();
    expect(h.writes).toEqual([1, 2]);
    h.queue.flush();
    expect(h.writes).toEqual([1, 2]);
  });

  it('reports each outcome and keeps going after a failure', async () => {
    const h = harness();
    h.setDocument(1);
    h.queue.request('now');
    h.frame();
    await h.fail(new Error('full'));
    expect(h.onFailed).toHaveBeenCalledTimes(1);
    h.setDocument(2);
    h.queue.request('now');
    h.frame();
    await h.finish();
    expect(h.writes).toEqual([1, 2]);
    expect(h.onSaved).toHaveBeenCalledTimes(1);
  });
});
