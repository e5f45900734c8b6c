// Browser bench of the intraday screen: builds the bench page, runs it in Debian's Chromium and
// prints the figures. It never fails on a time.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumArgs } from '../../e2e/harness.mjs';
import { startPages } from '../../e2e/chart/chart-page.mjs';

const goals = { stepP95Ms: 8, crosshairMs: 2 };

const pages = await startPages(['bench/intraday/intraday-bench.html']);
const profile = await mkdtemp(join(tmpdir(), 'kobrel-intraday-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.KOBREL_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: chromiumArgs,
  viewport: { width: 1440, height: 860 },
});
try {
  const rows = [];
  for (const kdj of [false, true]) {
    const page = await context.newPage();
    await page.goto(pages.url(`/bench/intraday/intraday-bench.html?kdj=${kdj ? 1 : 0}`));
    const text = await page.locator('#result').filter({ hasText: /\S/ }).textContent({ timeout: 180_000 });
    await page.close();
    const result = JSON.parse(text ?? '{}');
    if (result.error) throw new Error(result.error);
    rows.push({ kdj, ...result });
  }
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(
    `\nIntraday screen in Chromium (software rendering) at 1440 × 860: a thirty-day session ` +
      `(${rows[0].minutes.toLocaleString('en-US')} minute bars), day 16 from its 11th minute; ` +
      'key press or pointer move until its frame is painted. Medians and 95th percentiles in ms.',
  );
  const table = [];
  for (const r of rows) {
    const panels = r.kdj ? 'with KDJ' : 'without KDJ';
    for (const [what, s] of [
      ['minute step', r.step],
      ['crosshair move', r.crosshair],
      ['a one-pixel change (the floor)', r.minimal],
    ]) {
      table.push({
        measure: `${what}, ${panels}`,
        'total p50': ms(s.total.median),
        'total p95': ms(s.total.p95),
        'script p50': ms(s.script.median),
        'style+layout p50': ms(s.layout.median),
        'paint p50': ms(s.paint.median),
      });
    }
  }
  console.table(table);
  for (const r of rows) {
    const panels = r.kdj ? 'with KDJ' : 'without KDJ';
    if (r.step.total.p95 >= goals.stepP95Ms) console.log(`note: minute step p95 ${panels} above the ${goals.stepP95Ms} ms goal`);
    if (r.crosshair.total.median >= goals.crosshairMs) {
      const own = r.crosshair.total.median - r.minimal.total.median;
      console.log(
        `note: crosshair move ${panels} above the ${goals.crosshairMs} ms goal; ` +
          `${own.toFixed(2)} ms above what any changed frame costs here`,
      );
    }
  }
} finally {
  await context.close();
  await rm(profile, { recursive: true, force: true });
  await pages.stop();
}
