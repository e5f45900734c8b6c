// The K-line chart's texts as Chromium draws them: each wholly inside the canvas, none under the
// moving-average legend, none under a trade marker. The texts get colours nothing else on the
// canvas uses, so their ink can be found pixel by pixel.
import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { launchBrowser } from '../harness.mjs';
import { canvasInk } from './canvas-ink.mjs';
import { startPages } from './chart-page.mjs';

let pages;
let browser;
let page;
const pageErrors = [];

const colours = {
  muted: '#ff9900',
  text: '#66ccff',
  accent: '#ff66cc',
  down: '#20ff20',
  background: '#101418',
};
/** The moving averages in a grey no text uses. */
const averages = [5, 10, 20, 60].map((period) => ({ period, color: '#8080a0', visible: true }));

before(async () => {
  pages = await startPages(['e2e/chart/kline-chart.html']);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(pages.url('/e2e/chart/kline-chart.html'));
  await page.locator('.chart-shell[data-bar-count="300"]').waitFor({ timeout: 15_000 });
});

after(async () => {
  await browser?.close();
  await pages?.stop();
});

/** `count` daily bars 0.2 tall whose highs follow `high(i)`; one bar a day from 2023-01-02. */
function bars(count, high) {
  return Array.from({ length: count }, (_, i) => {
    const h = high(i);
    const day = new Date(Date.UTC(2023, 0, 2) + i * 86_400_000).toISOString().slice(0, 10);
    return {
      date: day,
      open: h - 0.15,
      close: h - 0.05,
      high: h,
      low: h - 0.2,
      volume: 10_000 + (i % 5) * 1_000,
    };
  });
}

/** Shows these bars and trades with the texts' colours set apart, and waits for the frame. */
async function show(props) {
  await page.evaluate(
    ({ props, colours, averages }) => {
      const theme = {
        chartBackground: colours.background,
        upColor: '#ff2020',
        downColor: colours.down,
        mutedTextColor: colours.muted,
        textColor: colours.text,
        accentColor: colours.accent,
      };
      window.kline.set({
        ...props,
        movingAverages: averages,
        themeSettings: { ...window.kline.theme, ...theme },
      });
    },
    { props, colours, averages },
  );
  await page.locator(`.chart-shell[data-bar-count="${props.bars.length}"]`).waitFor();
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
}

const ink = (colour, region) => canvasInk(page, 'canvas.market-canvas', colour, region);

const overlaps = (a, b) =>
  a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;

/** The layout the chart draws at, and the screen position of a display bar and a price. */
async function layout() {
  return page.evaluate(() => window.kline.layout());
}
const xOf = (l, d) => (d - l.start + 0.5) * l.candleWidth;
const yOf = (l, p) => ((l.maxPrice - p) / (l.maxPrice - l.minPrice)) * l.priceHeight;

test('the top price of the grid lies wholly inside the canvas', async () => {
  await show({ bars: bars(120, (i) => 10 + Math.sin(i / 9)), trades: [] });
  const l = await layout();
  const top = await ink(colours.muted, { left: l.plotWidth, top: 0, right: l.width, bottom: 24 });
  assert.ok(top !== null, 'the top price is drawn');
  assert.ok(top.top >= 1, `the top price runs off the canvas's top edge: ink from ${top.top}`);
});

test('"上市" under the first bar of the listing lies wholly inside the canvas', async () => {
  await show({ bars: bars(60, (i) => 10 + i * 0.01), trades: [], blindStartIndex: 30 });
  const l = await layout();
  const mark = await ink(colours.accent, {
    left: 0,
    top: 0,
    right: l.plotWidth / 2,
    bottom: l.priceHeight,
  });
  assert.ok(mark !== null, 'the listing mark is drawn');
  assert.ok(
    mark.left >= 1,
    `the listing mark runs off the canvas's left edge: ink from ${mark.left}`,
  );
  assert.ok(mark.bottom <= l.priceHeight, 'the listing mark stays in the price pane');
});

test('the highest price of the view is not written under the moving-average legend', async () => {
  // One tall bar under the legend's middle.
  await show({
    bars: bars(60, (i) => (i === 16 ? 11 : 10 + (i % 4) * 0.02)),
    trades: [],
    blindStartIndex: 59,
  });
  const l = await layout();
  const legend = await page.evaluate(() => {
    const canvas = document.querySelector('canvas.market-canvas').getBoundingClientRect();
    const r = document.querySelector('.ma-legend').getBoundingClientRect();
    return {
      left: r.left - canvas.left,
      top: r.top - canvas.top,
      right: r.right - canvas.left,
      bottom: r.bottom - canvas.top,
    };
  });
  const x = xOf(l, 16);
  assert.ok(legend.left < x - 58 && x < legend.right, 'the tall bar stands under the legend');
  const near = await ink(colours.text, {
    left: x - 90,
    top: 0,
    right: x + 90,
    bottom: yOf(l, 11) + 40,
  });
  assert.ok(near !== null, 'the highest price is drawn');
  assert.equal(
    await ink(colours.text, legend),
    null,
    'the highest price is written under the legend',
  );
});

/** The box of a trade's triangle: 10 px wide, its tip 5 px off the bar, 11 px tall. */
function markerBox(l, trade, bar) {
  const x = xOf(l, trade.barIndex);
  const buying = trade.action === 'BUY';
  const tip = buying ? yOf(l, bar.low) + 5 : yOf(l, bar.high) - 5;
  return {
    left: x - 5,
    right: x + 5,
    top: buying ? tip : tip - 11,
    bottom: buying ? tip + 11 : tip,
  };
}

for (const [what, high, trades, region] of [
  [
    'the highest price at the left edge under a sell marker',
    (i) => 12 - i * 0.01,
    [{ barIndex: 0, action: 'SELL' }],
    (l) => ({ left: 0, top: 0, right: 120, bottom: yOf(l, 12) - 4 }),
  ],
  [
    'the lowest price at the left edge beside buy markers',
    (i) => 10 + i * 0.01,
    [1, 2, 3, 4].map((barIndex) => ({ barIndex, action: 'BUY' })),
    (l) => ({ left: 0, top: yOf(l, 9.8) + 4, right: 160, bottom: l.priceHeight }),
  ],
]) {
  test(`a trade marker never covers ${what}`, async () => {
    // 115 bars fill the view, the first of them at the left edge.
    const shown = bars(115, high);
    await show({ bars: shown, trades, blindStartIndex: 100 });
    const l = await layout();
    const text = await ink(colours.text, region(l));
    assert.ok(text !== null, 'the price is drawn');
    for (const trade of trades) {
      const marker = markerBox(l, trade, shown[trade.barIndex]);
      assert.ok(
        !overlaps(text, marker),
        `the price ${JSON.stringify(text)} lies under a marker ${JSON.stringify(marker)}`,
      );
    }
    assert.ok(
      text.left >= 0 && text.top >= 0 && text.bottom <= l.priceHeight,
      'the price stays in the price pane',
    );
  });
}

test('the page raised no errors', () => {
  assert.deepEqual(pageErrors, []);
});
