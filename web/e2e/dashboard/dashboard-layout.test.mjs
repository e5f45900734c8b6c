// The dashboard at the window's minimum size and two larger ones, with records of every kind: the
// grid columns follow the breakpoints, the entry cards keep their height, and every entry-card
// button and record row can be reached. Screenshots of each state land in test-results/dashboard.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { startFrontEnd } from '../harness.mjs';
import {
  collectProblems,
  measureDashboard,
  openDashboard,
  reachableElements,
  screenshot,
  seedRecords,
  signInContext,
} from './dashboard-page.mjs';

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
    assert.deepEqual(
      layout.rows.filter(([, reached]) => !reached),
      [],
    );
    assert.deepEqual(layout.buttons, [
      ['查看复盘', true],
      ['新建分时训练', true],
      ['继续训练', true],
      ['新建涨停板训练', true],
    ]);
    assert.equal(layout.startButton, true);
    assert.deepEqual(layout.pageScroll, [0, 0]);
    assert.deepEqual(problems, []);
  });
}

test('the grid and the entry cards switch exactly at their breakpoints', async () => {
  const widths = [
    [1180, [860, 320], 86],
    [1181, [831, 350], 86],
    [1450, [1100, 350], 86],
    [1451, [1101, 350], 74],
  ];
  for (const [width, columns, cardHeight] of widths) {
    await page.setViewportSize({ width, height: 860 });
    const layout = await page.evaluate(measureDashboard);
    assert.deepEqual(layout.columns, columns, `${width}: ${JSON.stringify(layout.columns)}`);
    assert.deepEqual(layout.cardHeights, [cardHeight, cardHeight], `${width}`);
  }
});

/** Every element of the selector is in reach (scrolled into view, wholly visible, hit at its centre). */
async function assertReachable(selector, count) {
  const found = await page.evaluate(reachableElements, selector);
  assert.equal(found.length, count, `${selector}: ${JSON.stringify(found)}`);
  assert.deepEqual(
    found.filter((entry) => !entry.reached),
    [],
    selector,
  );
}

for (const size of sizes) {
  test(`at ${size.width} × ${size.height} every dialog and calendar is whole`, async () => {
    await page.setViewportSize({ width: size.width, height: size.height });
    await openDashboard(page, frontEnd.url);
    await page.locator('.record-item').first().waitFor();
    const name = (what) => `${what}-${size.width}`;

    await page.getByTitle('设置与个人中心').click();
    await screenshot(page, name('profile-menu'));
    await assertReachable('.profile-popover button', 2);
    await page.getByRole('button', { name: '问题反馈' }).click();
    await page.locator('.feedback-dialog textarea').fill('行情数据在某些日期缺失。');
    // However far the text area is pulled, the buttons below it stay in reach.
    await page.locator('.feedback-dialog textarea').evaluate((area) => {
      area.style.height = '3000px';
    });
    await screenshot(page, name('feedback-dialog'));
    await assertReachable('.feedback-dialog-foot button', 2);
    await page.locator('.feedback-dialog-foot').getByRole('button', { name: '取消' }).click();

    await page.locator('.record-item').first().getByRole('button', { name: '删除' }).click();
    await screenshot(page, name('delete-dialog'));
    await assertReachable('.delete-dialog-actions button', 2);
    await page.locator('.delete-dialog-actions').getByRole('button', { name: '取消' }).click();

    const pane = page.locator('.setup-pane');
    await pane.getByLabel('指定日期范围').check();
    for (const label of ['开始', '结束']) {
      await pane
        .locator('.calendar-date-field', { hasText: label })
        .locator('.calendar-date-trigger')
        .click();
      await assertReachable('.calendar-popover', 1);
      await assertReachable('.calendar-popover-foot button', 2);
      await screenshot(page, name(`calendar-${label === '开始' ? 'start' : 'end'}`));
      await page.keyboard.press('Escape');
    }
    await pane.getByLabel('随机日期').check();

    await page.getByRole('button', { name: '新建分时训练' }).click();
    const intraday = page.getByRole('dialog', { name: '新建分时做T训练' });
    await intraday.getByLabel('指定股票', { exact: true }).check();
    await intraday.getByLabel('指定开始日期').check();
    await screenshot(page, name('intraday-dialog'));
    await assertReachable('.intraday-create-submit', 1);
    await intraday.locator('.calendar-date-trigger').click();
    await assertReachable('.calendar-popover', 1);
    await assertReachable('.calendar-popover-foot button', 2);
    await screenshot(page, name('intraday-dialog-calendar'));
    await page.keyboard.press('Escape');
    await intraday.getByRole('button', { name: '关闭' }).click();

    await page.getByRole('button', { name: '新建涨停板训练' }).click();
    const limitUp = page.getByRole('dialog', { name: '新建涨停板训练' });
    await limitUp.getByLabel('指定股票', { exact: true }).check();
    await screenshot(page, name('limit-up-dialog'));
    await assertReachable('.intraday-create-submit', 1);
    await assertReachable('.limit-up-create-dialog .intraday-create-head button', 1);
    await limitUp.getByRole('button', { name: '关闭' }).click();
    assert.deepEqual(problems, []);
  });
}

/** Runs in the page: how far each text of the setup pane's date fields and open calendar reaches. */
function dateFieldFits() {
  const textRight = (element) => {
    const range = document.createRange();
    range.selectNodeContents(element);
    return range.getBoundingClientRect().right;
  };
  const fields = [
    ...document.querySelectorAll('.setup-pane .date-range-picker .calendar-date-trigger'),
  ].map((trigger) => {
    const inner =
      trigger.getBoundingClientRect().right -
      parseFloat(getComputedStyle(trigger).borderRightWidth);
    return {
      text: trigger.textContent,
      overflow: Math.round((textRight(trigger.querySelector('strong')) - inner) * 10) / 10,
    };
  });
  const context = document.createElement('canvas').getContext('2d');
  const selects = [...document.querySelectorAll('.calendar-popover select')].map((select) => {
    const style = getComputedStyle(select);
    context.font = `${style.fontWeight} ${style.fontSize} ${style.fontFamily}`;
    const room =
      select.clientWidth - parseFloat(style.paddingLeft) - parseFloat(style.paddingRight);
    const text = select.selectedOptions[0]?.text ?? '';
    return { text, overflow: Math.round((context.measureText(text).width - room) * 10) / 10 };
  });
  return { fields, selects };
}

test('from 1650 px to 1920 px the setup pane’s dates and the calendar’s year stay whole', async () => {
  await page.setViewportSize({ width: 1650, height: 900 });
  await openDashboard(page, frontEnd.url);
  const pane = page.locator('.setup-pane');
  await pane.getByLabel('指定日期范围').check();
  for (let width = 1650; width <= 1920; width += 30) {
    await page.setViewportSize({ width: Math.min(width, 1920), height: 900 });
    await pane
      .locator('.calendar-date-field', { hasText: '开始' })
      .locator('.calendar-date-trigger')
      .click();
    const fits = await page.evaluate(dateFieldFits);
    assert.equal(fits.fields.length, 2);
    assert.deepEqual(
      fits.fields.filter((field) => field.overflow > 0),
      [],
      `${width}: ${JSON.stringify(fits)}`,
    );
    assert.deepEqual(
      fits.selects.filter((select) => select.overflow > 0),
      [],
      `${width}: ${JSON.stringify(fits)}`,
    );
    await screenshot(page, `setup-dates-${width}`);
    await page.keyboard.press('Escape');
  }
  await pane.getByLabel('随机日期').check();
});

test('below 980 × 620 the clipped page moves neither for a script nor for the focus', async () => {
  await page.setViewportSize({ width: 900, height: 560 });
  await openDashboard(page, frontEnd.url);
  const offsets = () =>
    page.evaluate(() => [
      window.scrollX,
      window.scrollY,
      ...['html', 'body', '#root'].flatMap((selector) => {
        const element = document.querySelector(selector);
        return [element.scrollLeft, element.scrollTop];
      }),
    ]);
  await page.evaluate(() => {
    window.scrollTo(200, 200);
    for (const selector of ['html', 'body', '#root'])
      document.querySelector(selector).scrollTo(200, 200);
  });
  assert.deepEqual(await offsets(), [0, 0, 0, 0, 0, 0, 0, 0]);
  // The start button lies in the clipped strip at the right edge.
  await page.locator('.start-button').focus();
  await page.locator('.start-button').evaluate((button) => button.scrollIntoView());
  assert.deepEqual(await offsets(), [0, 0, 0, 0, 0, 0, 0, 0]);
  await screenshot(page, 'dashboard-900x560');
});
