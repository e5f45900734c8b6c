// Browser bench of the K-line chart: builds a bench page, runs it in Debian's Chromium at pixel
// ratios 1 and 2 and prints the figures. It never fails on a time.
import { launchBrowser } from '../../e2e/harness.mjs';
import { startPages } from '../../e2e/chart/chart-page.mjs';

const goals = { stepMs: 8, crosshairMs: 2, maEditMs: 50, cachedSwitchMs: 16, taskMs: 50 };

const pages = await startPages(['bench/chart/kline-bench.html']);
const browser = await launchBrowser();
try {
  for (const ratio of [1, 2]) await runAt(browser, ratio);
} finally {
  await browser.close();
  await pages.stop();
}

async function runAt(browser, ratio) {
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', { width: 1280, height: 900, deviceScaleFactor: ratio, mobile: false });
  await page.goto(pages.url('/bench/chart/kline-bench.html'));
  const text = await page.locator('#result').filter({ hasText: /\S/ }).textContent({ timeout: 300_000 });
  await page.close();
  const r = JSON.parse(text ?? '{}');
  if (r.error) throw new Error(r.error);
  const ms = (value) => `${value.toFixed(2)} ms`;
  const row = (what, s, goal) => ({ what, p50: ms(s.p50), p95: ms(s.p95), max: ms(s.max), goal });
  console.log(
    `\nK-line chart component in Chromium (software canvas): 8,300 daily bars, 967 × 700 CSS px at pixel ratio ${ratio},` +
      ' MACD and KDJ; work from the change to the painted frame (the wait for the display refresh left out)',
  );
  console.table([
    row('one step at day', r.stepDay, `p95 < ${goals.stepMs} ms`),
    row('one step at minute5', r.stepMinute5, `p95 < ${goals.stepMs} ms`),
    row('moving-average edit at minute5', r.maEditMinute5, `< ${goals.maEditMs} ms`),
    row('crosshair move', r.crosshair, `< ${goals.crosshairMs} ms`),
    row('cached period switch', r.cachedSwitch, `< ${goals.cachedSwitchMs} ms`),
  ]);
  const switchRow = (what, s) => ({
    what,
    'first frame': ms(s.firstFrameMs),
    'new period painted after': ms(s.readyMs),
    'longest task': ms(s.longestTaskMs),
    'tasks over 50 ms': s.longTasks,
  });
  console.table([
    { what: 'initial load, 8,000 bars to the first painted frame', 'first frame': ms(r.initialLoadMs) },
    switchRow('first switch day → minute5 (prepared in idle slices)', r.firstMinute5),
    switchRow('first switch minute5 → week', r.firstWeek),
    { what: 'cached switches minute5 ⇄ day', 'longest task': ms(r.cachedSwitch.longestTaskMs) },
  ]);
  const notes = [];
  if (r.stepDay.p95 >= goals.stepMs) notes.push(`day step p95 above ${goals.stepMs} ms`);
  if (r.stepMinute5.p95 >= goals.stepMs) notes.push(`minute5 step p95 above ${goals.stepMs} ms`);
  if (r.crosshair.p50 >= goals.crosshairMs) notes.push(`crosshair move above ${goals.crosshairMs} ms`);
  if (r.maEditMinute5.p95 >= goals.maEditMs) notes.push(`moving-average edit above ${goals.maEditMs} ms`);
  if (r.cachedSwitch.p95 >= goals.cachedSwitchMs) notes.push(`cached switch above ${goals.cachedSwitchMs} ms`);
  for (const s of [r.firstMinute5, r.firstWeek]) if (s.longestTaskMs > goals.taskMs) notes.push(`a switch ran a task of ${ms(s.longestTaskMs)}`);
  for (const note of notes) console.log(`note: ${note}`);
}
