/**
 * Runs `task` over `items` with at most `limit` tasks in flight, the workers sharing one cursor,
 * and answers the results that are not empty in the order the tasks finished. A task that fails
 * makes the whole call fail.
 */
export async function mapWithConcurrency<T, R>(
  items: readonly T[],
  limit: number,
  task: (item: T) => Promise<R | undefined | null>,
): Promise<R[]> {
  const results: R[] = [];
  let cursor = 0;
  const worker = async () => {
    while (cursor < items.length) {
      const item = items[cursor];
      cursor += 1;
      const result = await task(item);
      if (result !== undefined && result !== null) results.push(result);
    }
  };
  const workers = Math.min(Math.max(0, Math.floor(limit)), items.length);
  await Promise.all(Array.from({ length: workers }, worker));
  return results;
}

/** A uniformly shuffled copy (Fisher–Yates) of `items`. */
export function shuffled<T>(items: readonly T[], random: () => number = Math.random): T[] {
  const copy = [...items];
  for (let i = copy.length - 1; i > 0; i -= 1) {
    const j = Math.floor(random() * (i + 1));
    [copy[i], copy[j]] = [copy[j], copy[i]];
  }
  return copy;
}
