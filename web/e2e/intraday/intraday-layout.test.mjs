// The intraday screen's layout in Chromium at the window sizes that matter: the header's columns
// at each breakpoint, the chart rows with and without the KDJ panel, the crosshair lines under the
// pointer, and nothing out of reach at the host window's minimum size. Screenshots go to
// web/test-results/ for a look by eye.

import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { webRoot } from '../harness.mjs';
import {
  openStoredTraining,
  seedTraining,
  signedInPage,
  startIntradayApp,
} from './intraday-app.mjs';

const shots = join(webRoot, 'test-results');
let app;
let page;
let errors;

before(async () => {
  await mkdir(shots, { recursive: true });
  app = await startIntradayApp();
  ({ page, errors } = await signedInPage(app));
  await seedTraining(page, app, { kind: 'intraday', days: 5, blind: 0, position: 200_000 });
  await openStoredTraining(page, app, 'intraday');
  // A few minutes and a trade, so the panels and the trade list have something to show.
  for (let i = 0; i < 40; i++) await page.keyboard.press('Space');
  await page.getByRole('button', { name: '买入 100 股', exact: true }).click();
  for (let i = 0; i < 20; i++) await page.keyboard.press('Space');
});

after(async () => {
  await app?.stop();
});

/** The rows of a grid whose tracks are minmax(min, flex fr), as the grid lays them out. */
function flexibleRows(height, tracks) {
  const fixed = new Set();
  for (;;) {
    const leftover = height - tracks.reduce((sum, [min], i) => sum + (fixed.has(i) ? min : 0), 0);
    const flex = tracks.reduce((sum, [, f], i) => sum + (fixed.has(i) ? 0 : f), 0);
    const fr = leftover / flex;
    const tooSmall = tracks.findIndex(([min, f], i) => !fixed.has(i) && f * fr < min);
    if (tooSmall < 0) return tracks.map(([min, f], i) => (fixed.has(i) ? min : f * fr));
    fixed.add(tooSmall);
  }
}

const layouts = {
  wide: {
    header: [88, 260, null, 280],
    side: 310,
    rows: [
      [280, 1],
      [100, 0.3],
      [112, 0.36],
    ],
  },
  narrow: {
    header: [76, 175, null, 205],
    side: 280,
    rows: [
      [230, 1],
      [84, 0.28],
      [96, 0.34],
    ],
  },
  narrowest: {
    header: [70, 155, null, 180],
    side: 280,
    rows: [
      [230, 1],
      [84, 0.28],
      [96, 0.34],
    ],
  },
};
const kdjRows = [
  [250, 1],
  [82, 0.24],
  [92, 0.28],
  [92, 0.28],
];

const sizes = [
  { width: 1024, height: 650, layout: 'narrowest' },
  { width: 1300, height: 800, layout: 'narrow' },
  { width: 1440, height: 860, layout: 'wide' },
];

async function measure() {
  return page.evaluate(() => {
    const box = (element) => element.getBoundingClientRect();
    const header = document.querySelector('.intraday-header');
    const charts = document.querySelector('.intraday-charts');
    return {
      screen: box(document.querySelector('.intraday-screen')),
      header: [...header.children].map((child) => box(child)),
      columns: getComputedStyle(header).gridTemplateColumns.split(' ').map(parseFloat),
      charts: box(charts),
      rows: [...charts.children]
        .filter((child) => child.className.startsWith('securities-'))
        .map((child) => box(child).height),
      side: box(document.querySelector('.intraday-sidebar')).width,
    };
  });
}

async function setKdj(on) {
  const shown = (await page.locator('.securities-kdj-panel').count()) > 0;
  if (shown === on) return;
  await page.getByRole('button', { name: '添加或关闭指标' }).click();
  await page.locator('.intraday-indicator-add > div button').click();
  await page.locator('.securities-kdj-panel').waitFor({ state: on ? 'attached' : 'detached' });
}

function near(actual, expected, what, tolerance = 1) {
  assert.ok(Math.abs(actual - expected) <= tolerance, `${what}: ${actual} instead of ${expected}`);
}

for (const { width, height, layout } of sizes) {
  test(`at ${width} × ${height} the header and the chart rows follow the ${layout} layout`, async () => {
    const expected = layouts[layout];
    await page.setViewportSize({ width, height });
    await setKdj(false);
    const m = await measure();
    near(m.screen.width, width, 'screen width');
    near(m.screen.height, Math.max(650, height), 'screen height');
    const flexible = width - expected.header.reduce((sum, w) => sum + (w ?? 0), 0);
    expected.header.forEach((w, i) => near(m.columns[i], w ?? flexible, `header column ${i + 1}`));
    near(m.header[0].width, expected.header[0], 'back button');
    // The tab pair is centred in its column.
    const tabsColumnLeft = m.columns[0] + m.columns[1];
    near(
      m.header[2].left - tabsColumnLeft,
      tabsColumnLeft + m.columns[2] - m.header[2].right,
      'tabs centred',
    );
    near(m.side, expected.side, 'side column');
    const chartHeight = m.charts.height;
    near(chartHeight, Math.max(650, height) - 58, 'chart column height');
    flexibleRows(chartHeight, expected.rows).forEach((row, i) =>
      near(m.rows[i], row, `row ${i + 1} without KDJ`),
    );
    await page.screenshot({ path: join(shots, `intraday-${width}x${height}.png`) });

    await setKdj(true);
    const k = await measure();
    assert.equal(k.rows.length, 4);
    flexibleRows(chartHeight, kdjRows).forEach((row, i) =>
      near(k.rows[i], row, `row ${i + 1} with KDJ`),
    );
    await page.screenshot({ path: join(shots, `intraday-${width}x${height}-kdj.png`) });
    await setKdj(false);
  });
}

test('the crosshair lines run through the pointer on every panel', async () => {
  await page.setViewportSize({ width: 1300, height: 800 });
  await setKdj(true);
  const panel = page.locator('.securities-price-panel');
  const box = await panel.boundingBox();
  await page.mouse.dblclick(box.x + box.width * 0.4, box.y + box.height * 0.5);
  await page.locator('.intraday-crosshair-vertical').waitFor();
  for (const [fx, fy] of [
    [0.25, 0.3],
    [0.7, 0.6],
    [0.5, 0.85],
  ]) {
    const x = box.x + box.width * fx;
    const y = box.y + box.height * fy;
    await page.mouse.move(x, y);
    await page.waitForFunction(
      (px) =>
        Math.abs(
          document.querySelector('.intraday-crosshair-vertical').getBoundingClientRect().left - px,
        ) < 1.5,
      x,
    );
    const lines = await page.evaluate(() => {
      const vertical = document
        .querySelector('.intraday-crosshair-vertical')
        .getBoundingClientRect();
      const horizontal = document
        .querySelector('.intraday-crosshair-horizontal line')
        .getBoundingClientRect();
      const charts = document.querySelector('.intraday-charts').getBoundingClientRect();
      const kdj = document.querySelector('.securities-kdj-panel').getBoundingClientRect();
      return { vertical, horizontal, charts, kdj };
    });
    near(lines.vertical.left, x, 'vertical line under the pointer', 1.5);
    near(
      lines.horizontal.top + lines.horizontal.height / 2,
      y,
      'horizontal line under the pointer',
      1.5,
    );
    near(lines.vertical.top, lines.charts.top + 30, 'vertical line below the caption');
    near(lines.vertical.bottom, lines.kdj.bottom, 'vertical line down through the KDJ panel');
  }
  await page.screenshot({ path: join(shots, 'intraday-crosshair-1300x800.png') });
  await page.mouse.dblclick(box.x + box.width * 0.5, box.y + box.height * 0.5);
  await page.locator('.intraday-crosshair-vertical').waitFor({ state: 'detached' });
  await setKdj(false);
});

test('at 1024 × 650 everything is within reach and the daily tab fills the column', async () => {
  await page.setViewportSize({ width: 1024, height: 650 });
  const reach = await page.evaluate(() => {
    const inside = (element, container) => {
      const a = element.getBoundingClientRect();
      const b = container.getBoundingClientRect();
      return (
        a.left >= b.left - 0.5 &&
        a.right <= b.right + 0.5 &&
        a.top >= b.top - 0.5 &&
        a.bottom <= b.bottom + 0.5
      );
    };
    const screen = document.querySelector('.intraday-screen');
    const side = document.querySelector('.intraday-sidebar');
    side.scrollTop = side.scrollHeight;
    const cut = [
      ...document.querySelectorAll(
        '.intraday-header *, .intraday-sidebar button, .intraday-sidebar input',
      ),
    ]
      .filter((element) => !inside(element, element.closest('.intraday-sidebar') ?? screen))
      .map((element) => element.textContent || element.className);
    // Text that does not fit its box would be clipped.
    const overflowing = [...document.querySelectorAll('.intraday-header *, .intraday-sidebar *')]
      .filter(
        (element) =>
          element.scrollWidth > element.clientWidth + 1 &&
          getComputedStyle(element).overflow !== 'visible',
      )
      .map((element) => element.className || element.tagName);
    return { cut, overflowing, lastVisible: inside(side.lastElementChild, side) };
  });
  assert.deepEqual(reach.cut, []);
  assert.deepEqual(reach.overflowing, []);
  assert.ok(reach.lastVisible, 'the trade list cannot be scrolled into view');
  await page.screenshot({ path: join(shots, 'intraday-1024x650-scrolled.png') });

  await page.getByRole('button', { name: '日K参考', exact: true }).click();
  await page.locator('.intraday-daily-reference-canvas .chart-shell').waitFor();
  const fill = await page.evaluate(() => {
    const charts = document.querySelector('.intraday-charts').getBoundingClientRect();
    const shell = document
      .querySelector('.intraday-daily-reference-canvas .chart-shell')
      .getBoundingClientRect();
    const button = document.querySelector('.intraday-indicator-add').getBoundingClientRect();
    return { charts, shell, button };
  });
  near(fill.shell.width, fill.charts.width, 'daily chart width');
  near(fill.shell.height, fill.charts.height, 'daily chart height');
  near(fill.button.left, fill.charts.left + 12, 'indicator button left');
  near(fill.button.bottom, fill.charts.bottom - 12, 'indicator button bottom');
  await page.screenshot({ path: join(shots, 'intraday-1024x650-daily.png') });
  await page.getByRole('button', { name: '分时', exact: true }).click();
});

test('screenshots at 1440 × 860 and 1920 × 1080', async () => {
  await page.setViewportSize({ width: 1920, height: 1080 });
  await page.screenshot({ path: join(shots, 'intraday-1920x1080.png') });
  await page.setViewportSize({ width: 1440, height: 860 });
  await page.getByRole('button', { name: '日K参考', exact: true }).click();
  await page.locator('.intraday-daily-reference-canvas .chart-shell').waitFor();
  await page.evaluate(
    () => new Promise((resolve) => requestAnimationFrame(() => requestAnimationFrame(resolve))),
  );
  await page.screenshot({ path: join(shots, 'intraday-1440x860-daily.png') });
  await page.getByRole('button', { name: '分时', exact: true }).click();
  assert.deepEqual(errors, []);
});
