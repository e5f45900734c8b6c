// Runs in Chromium: what saving costs after one replay step of a daily training, with a large
// document (forty five-day intraday sessions and two hundred 300-step daily sessions with trades
// and drawings). The root's save queue writes at most once a second whatever the step rate, so this
// is the cost of the one coalesced write, from the call until the browser database has committed
// it (what changed is found and written off the step's own task).
import { advanceBar } from '../../src/engine/daily-stepping';
import { systemEnv } from '../../src/engine/engine-env';
import { upsertSession } from '../../src/state/document-operations';
import { saveState } from '../../src/state/state-store';
import { capacityDailyBars, capacityDocument } from '../../src/testing/capacity-document';

const intraday = 40;
const daily = 200;

function percentile(values: number[], p: number): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * p))] ?? NaN;
}

async function run() {
  let document = capacityDocument({ intraday, daily });
  const size = JSON.stringify(document).length;
  const firstStarted = performance.now();
  await saveState(document);
  const firstMs = performance.now() - firstStarted;

  const committed: number[] = [];
  for (let k = 0; k < 30; k += 1) {
    const index = k % daily;
    const session = document.sessions[index];
    if (session === undefined) break;
    // Each session back to an earlier bar, then one step: a change of one record.
    const rewound = { ...session, currentIndex: session.currentIndex - 2, status: 'active' as const };
    document = upsertSession(document, advanceBar(rewound, capacityDailyBars(intraday + index), systemEnv));
    const started = performance.now();
    await saveState(document);
    committed.push(performance.now() - started);
  }
  return {
    documentCharacters: size,
    firstSaveMs: firstMs,
    committedMs: { p50: percentile(committed, 0.5), p95: percentile(committed, 0.95) },
  };
}

run().then(
  (result) => {
    (window.document.getElementById('result') as HTMLElement).textContent = JSON.stringify(result);
  },
  (error: unknown) => {
    (window.document.getElementById('result') as HTMLElement).textContent = JSON.stringify({ error: String(error) });
  },
);
