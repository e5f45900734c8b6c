// Browser bench of the save after one daily step: builds the bench page, runs it in Debian's
// Chromium and prints the figures. It never fails on a time.
import { launchBrowser } from '../../e2e/harness.mjs';
import { startPages } from '../../e2e/chart/chart-page.mjs';

const pages = await startPages(['bench/daily/save-bench.html']);
const browser = await launchBrowser();
try {
  const page = await browser.context.newPage();
  await page.goto(pages.url('/bench/daily/save-bench.html'));
  const text = await page.locator('#result').filter({ hasText: /\S/ }).textContent({ timeout: 300_000 });
  const r = JSON.parse(text ?? '{}');
  if (r.error) throw new Error(r.error);
  const ms = (value) => `${value.toFixed(2)} ms`;
  console.log(
    `\nSave after one daily step (Chromium, browser database), document of ${(r.documentCharacters / 1e6).toFixed(1)} M characters;` +
      ' the save queue writes once a second at most, so this is the cost per coalesced write',
  );
  console.table([
    { what: 'first save of the whole document', p50: ms(r.firstSaveMs), p95: '' },
    { what: 'one step: until the write is committed', p50: ms(r.committedMs.p50), p95: ms(r.committedMs.p95) },
  ]);
} finally {
  await browser.close();
  await pages.stop();
}
