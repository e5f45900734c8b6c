import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { createSaveQueue } from './save-queue';

interface Harness {
  writes: number[];
  finish: () => Promise<void>;
  fail: (error: unknown) => Promise<void>;
  queue: ReturnType<typeof createSaveQueue<number>>;
  onSaved: ReturnType<typeof vi.fn>;
  onFailed: ReturnType<typeof vi.fn>;
  setDocument: (value: number) => void;
}

/** A queue over a store whose writes finish only when the test says so. */
function harness(): Harness {
  let document = 0;
  const writes: number[] = [];
  const pending: { resolve: () => void; reject: (error: unknown) => void }[] = [];
  const onSaved = vi.fn();
  const onFailed = vi.fn();
  const queue = createSaveQueue<number>({
    current: () => document,
    save: (value) =>
      new Promise<void>((resolve, reject) => {
        writes.push(value);
        pending.push({ resolve, reject });
      }),
    onSaved,
    onFailed,
  });
  const settle = async (run: (entry: (typeof pending)[number]) => void) => {
    const entry = pending.shift();
    if (entry) run(entry);
    await vi.advanceTimersByTimeAsync(0);
  };
  return {
    writes,
    queue,
    onSaved,
    onFailed,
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
  it('writes the first change at once and coalesces a burst to one write a second, of the latest document', async () => {
    const h = harness();
    h.setDocument(1);
    h.queue.request('soon');
    expect(h.writes).toEqual([1]);
    await h.finish();
    // Steps every 300 ms: the one at 1,000 ms writes what steps 2 to 4 left; step 5 waits for 2,000.
    for (let step = 2; step <= 4; step += 1) {
      await vi.advanceTimersByTimeAsync(300);
      h.setDocument(step);
      h.queue.request('soon');
    }
    expect(h.writes).toEqual([1]);
    await vi.advanceTimersByTimeAsync(100);
    expect(h.writes).toEqual([1, 4]);
    await vi.advanceTimersByTimeAsync(200);
    h.setDocument(5);
    h.queue.request('soon');
    await h.finish();
    await vi.advanceTimersByTimeAsync(799);
    expect(h.writes).toEqual([1, 4]);
    await vi.advanceTimersByTimeAsync(1);
    expect(h.writes).toEqual([1, 4, 5]);
  });

  it('never runs two writes at once, and writes an urgent change right after the one in flight', async () => {
    const h = harness();
    h.setDocument(1);
    h.queue.request('now');
    h.setDocument(2);
    h.queue.request('now');
    expect(h.writes).toEqual([1]);
    await h.finish();
    expect(h.writes).toEqual([1, 2]);
  });

  it('flushes what a coalescing timer holds', async () => {
    const h = harness();
    h.setDocument(1);
    h.queue.request('soon');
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
    await h.fail(new Error('full'));
    expect(h.onFailed).toHaveBeenCalledTimes(1);
    h.setDocument(2);
    h.queue.request('now');
    await h.finish();
    expect(h.writes).toEqual([1, 2]);
    expect(h.onSaved).toHaveBeenCalledTimes(1);
  });
});
