// The dashboard at the window's minimum size and two larger ones, with records of every kind: the
// grid columns follow the breakpoints, the entry cards keep their height, and every entry-card
// button and record row can be reached. Screenshots of each state land in test-results/dashboard.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startFrontEnd } from '../harness.mjs';
import { collectProblems, measureDashboard, openDashboard, screenshot, seedRecords, signInContext } from './dashboard-page.mjs';

let frontEnd;
let page;
let problems;

before(async () => {
  frontEnd = await startFrontEnd({ testPages: ['e2e/dashboard/pages/seed-records.html'] });
  await signInContext(frontEnd.context);
  page = await frontEnd.context.newPage();
  problems = collectProblems(page);
  await seedRecords(page, frontEnd.url);
});

after(async () => {
  await frontEnd?.stop();
});

const sizes = [
  { width: 1024, height: 650, columns: [704, 320], cardHeight: 86 },
  { width: 1440, height: 860, columns: [1090, 350], cardHeight: 86 },
  { width: 1920, height: 1080, columns: [1570, 350], cardHeight: 74 },
];

for (const size of sizes) {
  test(`at ${size.width} × ${size.height} every control of the dashboard is in reach`, async () => {
    await page.setViewportSize({ width: size.width, height: size.height });
    await openDashboard(page, frontEnd.url);
    await page.locator('.record-item').first().waitFor();
    await screenshot(page, `dashboard-${size.width}`);

    const layout = await page.evaluate(measureDashboard);
    assert.deepEqual(layout.columns, size.columns, JSON.stringify(layout));
    assert.equal(layout.setupWidth, size.columns[1]);
    assert.deepEqual(layout.cardHeights, [size.cardHeight, size.cardHeight]);
    assert.equal(layout.analyticsHeight, 205);
    assert.ok(layout.tableHeight >= 260, `records table ${layout.tableHeight} px`);
    assert.ok(layout.rowsInsideTable, 'a record row is cut off');
    assert.equal(layout.rows.length, 9);
    assert.deepEqual(layout.rows.filter(([, reached]) => !reached), []);
    assert.deepEqual(
      layout.buttons,
      [
        ['查看复盘', true],
        ['新建分时训练', true],
        ['继续训练', true],
        ['新建涨停板训练', true],
      ],
    );
    assert.equal(layout.startButton, true);
    assert.deepEqual(layout.pageScroll, [0, 0]);
    assert.deepEqual(problems, []);
  });
}
