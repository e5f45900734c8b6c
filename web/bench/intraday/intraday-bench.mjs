// Browser bench of the intraday screen at pixel ratios 1 and 2: a minute step from the key press
// until its frame is painted, and a crosshair move, each timed in the page and, from a Chromium
// trace, as the whole frame's CPU (script, style, layout, paint). It never fails on a time.
import { mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { chromium } from 'playwright-core';
import { chromiumArgs } from '../../e2e/harness.mjs';
import { startPages } from '../../e2e/chart/chart-page.mjs';
import { frameCosts, spread, startTrace } from '../common/frame-trace.mjs';

const goals = { stepP95Ms: 8, crosshairMs: 2 };
const steps = Number(process.env.KOBREL_BENCH_STEPS ?? 220);
const early = 20;

const pages = await startPages(['bench/intraday/intraday-bench.html']);
const profile = await mkdtemp(join(tmpdir(), 'kobrel-intraday-bench-'));
const context = await chromium.launchPersistentContext(profile, {
  executablePath: process.env.KOBREL_CHROMIUM ?? '/usr/bin/chromium',
  headless: true,
  args: chromiumArgs,
  viewport: { width: 1440, height: 860 },
});
const rows = [];
try {
  for (const ratio of [1, 2]) {
    for (const kdj of [false, true]) {
      const page = await context.newPage();
      const cdp = await context.newCDPSession(page);
      await cdp.send('Emulation.setDeviceMetricsOverride', {
        width: 1440,
        height: 860,
        deviceScaleFactor: ratio,
        mobile: false,
      });
      await page.goto(
        pages.url(`/bench/intraday/intraday-bench.html?kdj=${kdj ? 1 : 0}&steps=${steps}`),
      );
      await page
        .locator('#result[data-ready="1"]')
        .waitFor({ state: 'attached', timeout: 120_000 });
      const phase = async (name) => {
        const stop = await startTrace(cdp);
        const inPage = await page.evaluate((n) => window.bench[n](), name);
        return { inPage, costs: frameCosts(await stop()) };
      };
      const add = (what, result, prefix, from, to, goal) => {
        const names = result.inPage.map((_, k) => `${prefix}-${k}`).slice(from, to);
        const frames = names.map((n) => result.costs.get(n)).filter((c) => c !== undefined);
        rows.push({
          what: `${what}, ${kdj ? 'with' : 'without'} KDJ`,
          ratio,
          inPage: spread(result.inPage.slice(from, to)),
          cpu: spread(frames.map((c) => c.cpu)),
          thread: spread(frames.map((c) => c.thread)),
          parts: ['style', 'layout', 'paint'].map(
            (part) => spread(frames.map((c) => c[part])).median,
          ),
          goal,
        });
      };
      const stepped = await phase('steps');
      add(`minute step, first ${early}`, stepped, 'step', 0, early, `p95 < ${goals.stepP95Ms} ms`);
      add(
        'minute step, after those',
        stepped,
        'step',
        early,
        undefined,
        `p95 < ${goals.stepP95Ms} ms`,
      );
      add(
        'crosshair move',
        await phase('crosshair'),
        'crosshair',
        0,
        undefined,
        `< ${goals.crosshairMs} ms`,
      );
      add('one-pixel change (the floor)', await phase('floor'), 'floor', 0, undefined, '');
      await page.close();
    }
  }
} finally {
  await context.close();
  await rm(profile, { recursive: true, force: true });
  await pages.stop();
}
const ms = (v) => (Number.isFinite(v) ? v.toFixed(2) : '--');
const triple = (s) => `${ms(s.min)} / ${ms(s.median)} / ${ms(s.p95)}`;
console.log(
  '\nIntraday screen in Chromium (software rendering) at 1440 × 860, a thirty-day session, day 16 from its 11th minute. ' +
    "In-page: the change and the next frame's animation-frame callbacks; frame CPU: every main-thread task until the " +
    "frame is painted, from a trace (style, layout, paint: medians); thread CPU: the main thread's own CPU time in those " +
    'tasks, without the time it waited or was descheduled. min / median / p95 in ms.',
);
console.table(
  rows.map((r) => ({
    interaction: r.what,
    dpr: r.ratio,
    n: r.inPage.count,
    'in-page': triple(r.inPage),
    'frame CPU': triple(r.cpu),
    'thread CPU': triple(r.thread),
    'style/layout/paint': r.parts.map(ms).join(' / '),
    goal: r.goal,
  })),
);
for (const r of rows) {
  if (r.what.startsWith('minute step') && r.thread.p95 >= goals.stepP95Ms)
    console.log(
      `note: ${r.what} at dpr ${r.ratio}: thread CPU p95 ${ms(r.thread.p95)} ms (frame CPU ${ms(r.cpu.p95)})`,
    );
  if (r.what.startsWith('crosshair') && r.thread.median >= goals.crosshairMs) {
    const floor = rows.find(
      (f) =>
        f.ratio === r.ratio &&
        f.what.startsWith('one-pixel') &&
        f.what.endsWith(r.what.split(', ')[1]),
    );
    console.log(
      `note: ${r.what} at dpr ${r.ratio}: thread CPU median ${ms(r.thread.median)} ms, ${ms(r.thread.median - (floor?.thread.median ?? 0))} above the floor (frame CPU ${ms(r.cpu.median)})`,
    );
  }
}
