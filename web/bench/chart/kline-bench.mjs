// Browser bench of the K-line chart: builds a bench page, runs it in Debian's Chromium and prints
// the figures. It never fails on a time.
import { launchBrowser } from '../../e2e/harness.mjs';
import { startPages } from '../../e2e/chart/chart-page.mjs';

const goals = { crosshairMoveMs: 2, appendMs: 8 };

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
  await page.goto(pages.url(`/bench/chart/kline-bench.html?ratio=${ratio}`));
  const text = await page.locator('#result').filter({ hasText: /\S/ }).textContent({ timeout: 180_000 });
  await page.close();
  const results = JSON.parse(text ?? '[]');
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(
    `\nK-line chart in Chromium (software canvas): 8,300 daily bars, 967 × 700 CSS px at pixel ratio ${ratio},` +
      ' MACD and KDJ; medians, rasterisation included',
  );
  console.table(
    results.map((r) => ({
      period: r.period,
      'display bars': r.displayBars,
      'series, first computation': ms(r.seriesFullMs),
      'full frame': ms(r.fullFrameMs),
      'crosshair move': ms(r.crosshairMoveMs),
      'appended bar: data': ms(r.appendDataMs),
      'appended bar: frame': ms(r.appendFrameMs),
      'appended bar: total': ms(r.appendDataMs + r.appendFrameMs),
    })),
  );
  for (const r of results) {
    const append = r.appendDataMs + r.appendFrameMs;
    if (r.crosshairMoveMs >= goals.crosshairMoveMs) console.log(`note: ${r.period} crosshair move above the ${goals.crosshairMoveMs} ms goal`);
    if (append >= goals.appendMs) console.log(`note: ${r.period} appended bar above the ${goals.appendMs} ms goal`);
  }
}
