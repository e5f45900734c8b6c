// The daily screen's layout at the three window sizes, and the theme's colours reaching it.
import assert from 'node:assert/strict';
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { after, before, test } from 'node:test';
import { topPriceInk } from '../chart/canvas-ink.mjs';
import { startFrontEnd, webRoot } from '../harness.mjs';
import { nextFrame, signedInPage, startDefaultTraining } from './daily-journey.mjs';

const shots = join(webRoot, 'test-results');
let frontEnd;

before(async () => {
  frontEnd = await startFrontEnd();
  await mkdir(shots, { recursive: true });
});

after(async () => {
  await frontEnd?.stop();
});

/** Boxes of the screen's regions and of every control in the header. */
function measure() {
  const box = (element) => {
    const r = element.getBoundingClientRect();
    return {
      left: r.left,
      right: r.right,
      top: r.top,
      bottom: r.bottom,
      width: r.width,
      height: r.height,
    };
  };
  const one = (selector) => box(document.querySelector(selector));
  const header = document.querySelector('.terminal-header');
  const controls = [
    ...header.querySelectorAll(
      ':scope > *, .period-tabs button, .indicator-tabs button, .progress-wrap em',
    ),
  ].map((element) => ({
    name: `${element.tagName.toLowerCase()}.${element.className || ''} ${element.textContent?.trim() ?? ''}`,
    ...box(element),
  }));
  return {
    header: box(header),
    chart: one('.chart-area'),
    panel: one('.trade-panel'),
    controls,
    page: { width: innerWidth, height: innerHeight },
  };
}

for (const [width, height, panel, headerHeight] of [
  [1024, 650, 260, 43],
  [1440, 860, 285, 48.1],
  [1920, 1080, 360, 64],
]) {
  test(`at ${width} × ${height} the chart column, side panel and header take their sizes, every header control inside`, async () => {
    const { page, errors } = await signedInPage(frontEnd, { viewport: { width, height } });
    await startDefaultTraining(page);
    const m = await page.evaluate(measure);
    assert.ok(Math.abs(m.panel.width - panel) < 1, `side panel ${m.panel.width}`);
    assert.ok(Math.abs(m.chart.width - (width - panel)) < 1, `chart column ${m.chart.width}`);
    assert.equal(m.chart.right, m.panel.left);
    assert.ok(Math.abs(m.header.height - headerHeight) < 0.5, `header ${m.header.height}`);
    for (const control of m.controls) {
      assert.ok(
        control.left >= m.header.left - 0.5 &&
          control.right <= m.header.right + 0.5 &&
          control.top >= m.header.top - 0.5 &&
          control.bottom <= m.header.bottom + 0.5,
        `${control.name} lies outside the header (${JSON.stringify(control)})`,
      );
    }
    // The progress figure stands clear of the maximise button beside it.
    const figure = m.controls.find((control) => control.name.startsWith('em.'));
    const maximise = m.controls.find((control) => control.name.startsWith('button.icon-button'));
    assert.ok(
      figure && maximise && figure.right <= maximise.left,
      `the progress figure runs onto the maximise button: ${JSON.stringify([figure, maximise])}`,
    );
    // The side panel scrolls: its last part, the trade log, can be brought into view.
    await page.locator('.trade-list').scrollIntoViewIfNeeded();
    assert.ok(await page.locator('.trade-list-head').isVisible());
    await page.locator('.trade-panel').evaluate((element) => element.scrollTo(0, 0));
    // The top price of the chart's grid lies wholly inside the canvas, clear of its top edge.
    await nextFrame(page);
    const topPrice = await topPriceInk(page, '.training-screen canvas.market-canvas');
    assert.ok(topPrice !== null, 'the top price is drawn');
    assert.ok(
      topPrice.top >= 1,
      `the top price runs off the chart's top edge: ink from ${topPrice.top}`,
    );
    await page.screenshot({ path: join(shots, `daily-${width}x${height}.png`) });
    assert.deepEqual(errors, []);
    await page.close();
  });
}

test('a colour changed in the theme editor reaches the header border and the trade panel at once', async () => {
  const { page, errors } = await signedInPage(frontEnd);
  await startDefaultTraining(page);
  await page.getByTitle('画面配色').click();
  const popover = page.locator('.training-theme-popover');
  await popover.locator('label', { hasText: '边框' }).locator('input').fill('#ff0000');
  await popover.locator('label', { hasText: '面板背景' }).locator('input').fill('#102030');
  assert.equal(
    await popover.locator('label', { hasText: '边框' }).locator('code').textContent(),
    '#FF0000',
  );
  const colours = await page.evaluate(() => {
    const style = (selector) => getComputedStyle(document.querySelector(selector));
    return {
      header: style('.terminal-header').borderBottomColor,
      panelBorder: style('.trade-panel').borderLeftColor,
      panel: style('.trade-panel').backgroundColor,
      tabs: style('.indicator-tabs button:not(.active)').borderTopColor,
    };
  });
  assert.deepEqual(colours, {
    header: 'rgb(255, 0, 0)',
    panelBorder: 'rgb(255, 0, 0)',
    panel: 'rgb(16, 32, 48)',
    tabs: 'rgb(255, 0, 0)',
  });
  await page.screenshot({ path: join(shots, 'daily-theme-1440x860.png') });
  await popover.getByRole('button', { name: '恢复默认配色' }).click();
  assert.equal(
    await page
      .locator('.trade-panel')
      .evaluate((element) => getComputedStyle(element).borderLeftColor),
    'rgb(43, 75, 93)',
  );
  assert.deepEqual(errors, []);
  await page.close();
});
