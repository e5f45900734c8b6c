import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deadline, launchBrowser } from '../harness.mjs';
import { startPages } from './chart-page.mjs';

let pages;
let browser;
let page;
const pageErrors = [];

before(async () => {
  pages = await startPages(['e2e/chart/kline-chart.html']);
  browser = await launchBrowser();
  page = await browser.context.newPage();
  page.on('pageerror', (error) => pageErrors.push(error.message));
  await page.goto(pages.url('/e2e/chart/kline-chart.html'));
  await page.locator('.chart-shell[data-bar-count="300"]').waitFor({ timeout: deadline(15_000) });
});

after(async () => {
  await browser?.close();
  await pages?.stop();
});

const shell = () => page.locator('.chart-shell');

/** Screen position (CSS pixels) of a display bar's centre and a price, at the current zoom. */
async function toScreen(displayIndex, price) {
  return page.evaluate(
    ([d, p]) => {
      const l = window.kline.layout();
      return {
        x: (d - l.start + 0.5) * l.candleWidth,
        y: ((l.maxPrice - p) / (l.maxPrice - l.minPrice)) * l.priceHeight,
      };
    },
    [displayIndex, price],
  );
}

/** The base canvas pixel at a CSS position, as "#rrggbb". */
async function pixel(x, y) {
  return page.evaluate(
    ([px, py]) => {
      const canvas = document.querySelector('canvas.market-canvas');
      const ratio = canvas.width / canvas.clientWidth;
      const ctx = canvas.getContext('2d');
      const [r, g, b] = ctx.getImageData(Math.floor(px * ratio), Math.floor(py * ratio), 1, 1).data;
      return `#${[r, g, b].map((v) => v.toString(16).padStart(2, '0')).join('')}`;
    },
    [x, y],
  );
}

/** True when two "#rrggbb" colours differ by at most `tolerance` in every channel (antialiased lines). */
function near(actual, expected, tolerance = 24) {
  const channels = (hex) => [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  const a = channels(actual);
  return channels(expected).every((v, i) => Math.abs(v - a[i]) <= tolerance);
}

async function waitForFrame() {
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
}

test('the shell reports period, indicators and counts; legends show the latest values', async () => {
  assert.equal(await shell().getAttribute('data-period'), 'day');
  assert.equal(await shell().getAttribute('data-indicators'), 'MACD');
  assert.equal(await shell().getAttribute('data-visible-count'), '115');
  assert.equal(await shell().getAttribute('data-bar-count'), '300');
  const ma = await page.locator('.ma-legend span').allTextContents();
  assert.deepEqual(
    ma.map((t) => t.split(':')[0]),
    ['MA5', 'MA10', 'MA20', 'MA60'],
  );
  for (const text of ma) assert.match(text, /^MA\d+:\d+\.\d{2}$/);
  assert.match(await page.locator('.volume-legend').textContent(), /^VOLMA5:\d+MA10:\d+$/);
  assert.match(
    await page.locator('.indicator-legend').textContent(),
    /^MACD\(12,26,9\)DIF:-?\d+\.\d{3}DEA:-?\d+\.\d{3}MACD:-?\d+\.\d{3}$/,
  );
  await page.evaluate(() => window.kline.set({ indicators: ['KDJ', 'MACD'] }));
  assert.deepEqual(await page.locator('.indicator-legend b').allTextContents(), [
    'MACD(12,26,9)',
    'KDJ(9,3,3)',
  ]);
  await page.evaluate(() => window.kline.set({ indicators: ['MACD'] }));
});

test('a rising and a falling candle are drawn in the theme colours', async () => {
  await waitForFrame();
  // Rising bar 297: hollow, its wick above the body in the up colour, its inside the background.
  const risingWick = await toScreen(297, 12.2);
  assert.equal(await pixel(risingWick.x, risingWick.y), '#ff2020');
  const risingInside = await toScreen(297, 11);
  assert.equal(await pixel(risingInside.x, risingInside.y), '#101418');
  // Falling bar 298: a filled body in the down colour.
  const fallingBody = await toScreen(298, 11);
  assert.equal(await pixel(fallingBody.x + 1, fallingBody.y), '#20ff20');
});

test('a drag with the trend tool reports the drawing; Delete removes it once selected', async () => {
  await page.evaluate(() => window.kline.set({ tool: 'trend' }));
  assert.equal(await page.locator('canvas.market-canvas.tool-trend').count(), 1);
  const box = await page.locator('canvas.market-canvas').boundingBox();
  const from = await toScreen(200, 11.5);
  const to = await toScreen(230, 10.5);
  await page.mouse.move(box.x + from.x, box.y + from.y);
  await page.mouse.down();
  await page.mouse.move(box.x + to.x, box.y + to.y, { steps: 6 });
  await page.mouse.up();
  const reports = await page.evaluate(() => window.kline.reports);
  assert.equal(reports.length, 1);
  assert.equal(reports[0].kind, 'add');
  assert.equal(reports[0].type, 'trend');
  assert.deepEqual(
    reports[0].points.map((p) => p.barIndex),
    [200, 230],
  );
  assert.ok(Math.abs(reports[0].points[0].price - 11.5) < 0.02);
  assert.ok(Math.abs(reports[0].points[1].price - 10.5) < 0.02);
  await waitForFrame();
  const middle = await toScreen(215, 11);
  const drawn = await pixel(middle.x, middle.y);
  assert.ok(near(drawn, '#3366ff'), `drawing pixel ${drawn}`);

  await page.evaluate(() => window.kline.set({ tool: 'cursor' }));
  await page.mouse.click(box.x + middle.x, box.y + middle.y);
  await page.keyboard.press('Delete');
  const after = await page.evaluate(() => ({
    reports: window.kline.reports,
    annotations: window.kline.annotations(),
  }));
  assert.deepEqual(after.reports.at(-1), { kind: 'delete', id: 'a1' });
  assert.deepEqual(after.annotations, []);
  await waitForFrame();
  const erased = await pixel(middle.x, middle.y);
  assert.ok(!near(erased, '#3366ff'), `pixel after deletion ${erased}`);
});

test('arrow keys zoom, but not while a text field has the focus', async () => {
  await page.mouse.move(0, 0);
  await page.keyboard.press('ArrowUp');
  assert.equal(await shell().getAttribute('data-visible-count'), '96');
  await page.keyboard.press('ArrowDown');
  await page.keyboard.press('ArrowDown');
  assert.equal(await shell().getAttribute('data-visible-count'), '138');
  await page.locator('#text-field').focus();
  await page.keyboard.press('ArrowUp');
  assert.equal(await shell().getAttribute('data-visible-count'), '138');
});

test('double-clicking the MACD pane maximises it and a second double-click restores the layout', async () => {
  const box = await page.locator('canvas.market-canvas').boundingBox();
  await page.mouse.dblclick(box.x + 300, box.y + 600);
  assert.equal(await page.locator('.volume-legend').count(), 0);
  assert.equal(await page.locator('.indicator-legend').getAttribute('style'), 'top: 391px;');
  await page.mouse.dblclick(box.x + 300, box.y + 600);
  assert.equal(await page.locator('.volume-legend').count(), 1);
  assert.equal(await page.locator('.indicator-legend').getAttribute('style'), 'top: 540px;');
});

test('a change of the device pixel ratio resizes the backing store and keeps the colours', async () => {
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width: 1280,
    height: 800,
    deviceScaleFactor: 2,
    mobile: false,
  });
  await page.waitForFunction(
    () => document.querySelector('canvas.market-canvas')?.width === 1934,
    null,
    { timeout: deadline(5_000) },
  );
  assert.equal(
    await page.evaluate(() => document.querySelector('canvas.market-canvas').height),
    1400,
  );
  await waitForFrame();
  // The 1 px wick covers whole device pixels under its centre; the hollow inside stays clear.
  const risingWick = await toScreen(297, 12.2);
  assert.equal(await pixel(risingWick.x, risingWick.y), '#ff2020');
  const risingInside = await toScreen(297, 11);
  assert.equal(await pixel(risingInside.x, risingInside.y), '#101418');
  const fallingBody = await toScreen(298, 11);
  assert.equal(await pixel(fallingBody.x + 1, fallingBody.y), '#20ff20');
  await cdp.send('Emulation.clearDeviceMetricsOverride');
});

test('a drawing being dragged lies under the position line, not over it', async () => {
  await page.mouse.move(0, 0);
  // A price whose line fills pixel row 200 exactly, so its colour can be read unblended.
  const price = await page.evaluate(() => {
    const l = window.kline.layout();
    return l.maxPrice - (200.5 / l.priceHeight) * (l.maxPrice - l.minPrice);
  });
  await page.evaluate(
    (p) =>
      window.kline.set({
        tool: 'rect',
        position: {
          longQuantity: 100,
          longAveragePrice: p,
          shortQuantity: 0,
          shortAveragePrice: 0,
        },
      }),
    price,
  );
  await waitForFrame();
  // The line is dashed 5 on, 4 off from the left edge: column 9k + 2 lies on a dash.
  const column = 9 * 40 + 2;
  assert.equal(await pixel(column + 0.5, 200.5), '#ffb35d');
  const inside = await pixel(column + 0.5, 230.5);
  const box = await page.locator('canvas.market-canvas').boundingBox();
  await page.mouse.move(box.x + column - 60, box.y + 150);
  await page.mouse.down();
  await page.mouse.move(box.x + column + 60, box.y + 260, { steps: 4 });
  await waitForFrame();
  // Inside the preview rectangle (its translucent fill) the line still shows its own colour.
  assert.equal(await pixel(column + 0.5, 200.5), '#ffb35d');
  assert.notEqual(await pixel(column + 0.5, 230.5), inside, 'the preview fill is drawn');
  await page.mouse.up();
});

test('a crosshair move repaints only around the crosshair and leaves no trace where it was', async () => {
  const box = await page.locator('canvas.market-canvas').boundingBox();
  await page.mouse.move(box.x + box.width + 50, box.y + 20);
  await waitForFrame();
  const column = async (x) =>
    Promise.all(Array.from({ length: 12 }, (_, i) => pixel(x + 0.5, 100.5 + i)));
  const before = await column(300);
  await page.mouse.move(box.x + 300.5, box.y + 150);
  await waitForFrame();
  assert.notDeepEqual(await column(300), before, 'the crosshair line is drawn');
  await page.evaluate(() => {
    const canvas = document.querySelector('canvas.market-canvas');
    window.copiedArea = 0;
    window.wholeCopies = 0;
    const drawImage = CanvasRenderingContext2D.prototype.drawImage;
    CanvasRenderingContext2D.prototype.drawImage = function (...args) {
      if (this.canvas === canvas) {
        if (args.length === 3) window.wholeCopies += 1;
        else window.copiedArea += args[3] * args[4];
      }
      return drawImage.apply(this, args);
    };
  });
  await page.mouse.move(box.x + 500.5, box.y + 250);
  await waitForFrame();
  const { copiedArea, wholeCopies, store } = await page.evaluate(() => {
    const canvas = document.querySelector('canvas.market-canvas');
    return {
      copiedArea: window.copiedArea,
      wholeCopies: window.wholeCopies,
      store: canvas.width * canvas.height,
    };
  });
  assert.equal(wholeCopies, 0);
  assert.ok(copiedArea > 0 && copiedArea < store / 5, `copied ${copiedArea} of ${store} pixels`);
  assert.deepEqual(await column(300), before);
  await page.mouse.move(box.x + box.width + 50, box.y + 20);
});

test('the page raised no errors', () => {
  assert.deepEqual(pageErrors, []);
});
