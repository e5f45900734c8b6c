// The dashboard through the real root against the stand-in service: the profile menu, feedback,
// a double-blind start with a specified stock and a range picked in the calendar, its record and
// its deletion, an intraday and a limit-up start from their dialogs, and signing out with the
// records kept. A training is left by reloading: the active session is not kept across a reload,
// so the root opens the dashboard again.

import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deadline, serviceUrl, startFrontEnd } from '../harness.mjs';
import { collectProblems, openDashboard, screenshot, signInContext } from './dashboard-page.mjs';

let frontEnd;
let page;
let problems;
let account;
let instruments;

before(async () => {
  frontEnd = await startFrontEnd();
  account = await signInContext(frontEnd.context, '复盘学员');
  const response = await fetch(`${serviceUrl()}/api/market/instruments`, {
    headers: { Authorization: `Bearer ${account.token}` },
  });
  instruments = (await response.json()).items;
  page = await frontEnd.context.newPage();
  await page.setViewportSize({ width: 1440, height: 860 });
  problems = collectProblems(page);
  await openDashboard(page, frontEnd.url);
});

after(async () => {
  await frontEnd?.stop();
});

/** A listed, non-ST instrument with years of history. */
function seasonedInstrument(skip = 0) {
  const found = instruments.filter(
    (item) =>
      item.status === 'listed' && item.listedDate < '2010-01-01' && !/^\*?st/i.test(item.name),
  );
  return found[skip];
}

const settingsButton = () => page.getByTitle('设置与个人中心');
const recordRows = () => page.locator('.record-item');
const recordTab = (name) =>
  page.locator('.record-category-tabs').getByRole('button', { name, exact: true });

/** Waits for the training screen (a start that fails says so in an alert instead), then reloads. */
async function leaveTraining(screen) {
  const alert = page.waitForEvent('dialog', { timeout: deadline(60_000) }).then(
    (dialog) => dialog.message(),
    () => null,
  );
  const failure = await Promise.race([
    page
      .locator(screen)
      .waitFor({ timeout: deadline(60_000) })
      .then(() => null),
    alert,
  ]);
  if (failure !== null) throw new Error(`the start failed: ${failure}`);
  await page.reload();
  await page.locator('main.dashboard').waitFor({ timeout: deadline(20_000) });
}

test('the profile menu shows the account and the size of the instrument list', async () => {
  await settingsButton().click();
  const popover = page.locator('.profile-popover');
  await popover
    .locator('.profile-info span', { hasText: `联网行情 ${instruments.length} 只` })
    .waitFor({ timeout: deadline(20_000) });
  assert.equal(await popover.locator('.profile-head strong').textContent(), '复盘学员');
  assert.equal(await popover.locator('.profile-info span').first().textContent(), account.email);
  await screenshot(page, 'profile-menu-1440');
  await page.locator('.dashboard-footer').click();
  assert.equal(await popover.count(), 0);
});

test('feedback reaches the service and the dialog says so', async () => {
  await settingsButton().click();
  await page.getByRole('button', { name: '问题反馈' }).click();
  const dialog = page.getByRole('dialog', { name: '问题反馈' });
  await dialog.locator('select').selectOption('data');
  await dialog.locator('textarea').fill('日线在除权日附近出现跳空，请核对复权数据。');
  await screenshot(page, 'feedback-dialog-1440');
  await dialog.getByRole('button', { name: '提交反馈' }).click();
  await dialog
    .locator('.feedback-dialog-foot span.success', { hasText: '提交成功，感谢你的反馈。' })
    .waitFor();
  assert.equal(await dialog.locator('textarea').inputValue(), '');
  await dialog.getByRole('button', { name: '取消' }).click();
  assert.equal(await page.locator('.feedback-overlay').count(), 0);
});

test('a double-blind training on a specified stock over a range picked in the calendar, its record and its deletion', async () => {
  const stock = seasonedInstrument();
  const pane = page.locator('.setup-pane');
  await pane.getByLabel('指定日期范围').check();

  await pane
    .locator('.calendar-date-field', { hasText: '开始' })
    .locator('.calendar-date-trigger')
    .click();
  await page.getByLabel('开始年份').selectOption('2021');
  await page.getByLabel('开始月份').selectOption('3');
  await page.locator('.calendar-popover').getByRole('button', { name: '8', exact: true }).click();
  await pane
    .locator('.calendar-date-field', { hasText: '结束' })
    .locator('.calendar-date-trigger')
    .click();
  await page.getByLabel('结束年份').selectOption('2022');
  await page.getByLabel('结束月份').selectOption('6');
  await screenshot(page, 'calendar-open-1440');
  await page.locator('.calendar-popover').getByRole('button', { name: '30', exact: true }).click();
  const dates = await pane.locator('.calendar-date-trigger').allTextContents();
  assert.deepEqual(dates, ['2021年03月08日', '2022年06月30日']);

  await pane.getByLabel('指定股票', { exact: true }).check();
  await pane.getByLabel('指定股票代码或名称').fill(stock.code);
  await pane
    .locator('.instrument-search small.matched', {
      hasText: `已选择：${stock.name}（${stock.code}）`,
    })
    .waitFor();
  await pane.getByRole('button', { name: '开始训练' }).click();
  await leaveTraining('main.training-screen');

  assert.equal(await recordRows().count(), 1);
  const cells = await recordRows().first().locator(':scope > span').allTextContents();
  assert.equal(cells[1], stock.name);
  assert.match(cells[2], /^\d+ 根$/);
  assert.equal(cells[6], '可继续');
  assert.equal(await page.locator('.record-category-tabs small').textContent(), '1 次训练');
  assert.match(await page.locator('.resume-button').textContent(), /^继续上次训练 已推进 0 根$/);

  await recordRows().first().getByRole('button', { name: '删除' }).click();
  const confirm = page.getByRole('dialog', { name: '删除训练记录' });
  assert.match(
    await confirm.locator('p').textContent(),
    new RegExp(`^确认删除${stock.name}（\\d{4}-\\d{2}-\\d{2}）？$`),
  );
  await screenshot(page, 'delete-dialog-1440');
  await confirm.getByRole('button', { name: '确认删除' }).click();
  await page.locator('.empty-records', { hasText: '还没有训练记录' }).waitFor();
  assert.equal(await page.locator('.resume-button').count(), 0);
});

test('an intraday training from its dialog', async () => {
  const stock = seasonedInstrument(1);
  await page.getByRole('button', { name: '新建分时训练' }).click();
  const dialog = page.getByRole('dialog', { name: '新建分时做T训练' });
  await dialog.getByRole('button', { name: '1天', exact: true }).click();
  await dialog.getByLabel('指定股票', { exact: true }).check();
  await dialog.getByLabel('指定股票代码或名称').fill(`${stock.code} ${stock.name}`);
  await screenshot(page, 'intraday-dialog-1440');
  await dialog.getByRole('button', { name: '开始分时训练' }).click();
  await leaveTraining('main.intraday-screen');

  await recordTab('分时训练').click();
  assert.equal(await recordRows().count(), 1);
  const cells = await recordRows().first().locator(':scope > span').allTextContents();
  assert.deepEqual([cells[1], cells[2]], [stock.name, '1 天']);
  assert.equal(
    await page.locator('.intraday-entry-card:not(.limit-up-entry-card) .secondary').textContent(),
    '继续训练',
  );
});

test('an intraday start after the last minute day names the minute days the service holds', async () => {
  const stock = seasonedInstrument(2);
  // A market whose minute history ends the day before the chosen start.
  let cutoff = null;
  await page.route('**/api/market/bars?*', async (route) => {
    if (cutoff === null || new URL(route.request().url()).searchParams.get('period') !== 'minute1')
      return route.continue();
    const response = await route.fetch();
    const body = await response.json();
    await route.fulfill({
      response,
      json: { ...body, bars: body.bars.filter((bar) => bar.date.slice(0, 10) < cutoff) },
    });
  });
  try {
    await page.getByRole('button', { name: '新建分时训练' }).click();
    const dialog = page.getByRole('dialog', { name: '新建分时做T训练' });
    await dialog.getByRole('button', { name: '1天', exact: true }).click();
    await dialog.getByLabel('指定股票', { exact: true }).check();
    await dialog.getByLabel('指定股票代码或名称').fill(`${stock.code} ${stock.name}`);
    await dialog.getByLabel('指定开始日期').check();
    const [year, month, day] = (
      await dialog.locator('.calendar-date-trigger strong').textContent()
    ).match(/\d+/g);
    cutoff = `${year}-${month.padStart(2, '0')}-${day.padStart(2, '0')}`;
    const alert = page.waitForEvent('dialog', { timeout: deadline(60_000) });
    await dialog.getByRole('button', { name: '开始分时训练' }).click();
    const message = (await alert).message();
    const range = message.match(
      /^当前分钟行情支持(\d{4}-\d{2}-\d{2})至(\d{4}-\d{2}-\d{2})，请调整开始日期$/,
    );
    assert.ok(range, message);
    assert.ok(range[1] <= range[2] && range[2] < cutoff, message);
    // The one alert was the start's answer; nothing was stored.
    assert.deepEqual(problems.splice(problems.indexOf(`alert: ${message}`), 1), [
      `alert: ${message}`,
    ]);
    await recordTab('分时训练').click();
    assert.equal(await recordRows().count(), 1);
  } finally {
    await page.unroute('**/api/market/bars?*');
  }
});

test('a limit-up training from its dialog over a random scan', async () => {
  await page.getByRole('button', { name: '新建涨停板训练' }).click();
  const dialog = page.getByRole('dialog', { name: '新建涨停板训练' });
  await dialog.getByRole('button', { name: '3天', exact: true }).click();
  await screenshot(page, 'limit-up-dialog-1440');
  await dialog.getByRole('button', { name: '开始涨停板训练' }).click();
  await leaveTraining('main.intraday-screen');

  await recordTab('涨停板训练').click();
  assert.equal(await recordRows().count(), 1);
  const cells = await recordRows().first().locator(':scope > span').allTextContents();
  assert.match(cells[2], /^(首板|连板|炸板) · 3天$/);
  assert.equal(await page.locator('.limit-up-entry-card .secondary').textContent(), '继续训练');
});

test('signing out shows the sign-in screen, and the records are there for the next sign-in', async () => {
  await settingsButton().click();
  await page.getByRole('button', { name: '退出登录' }).click();
  await page.locator('main.auth-gate').waitFor();
  assert.equal(await page.evaluate(() => localStorage.getItem('kobrel-token')), null);

  await page.evaluate(
    ([token, user]) => {
      localStorage.setItem('kobrel-token', token);
      localStorage.setItem('kobrel-user', JSON.stringify(user));
    },
    [account.token, account.user],
  );
  await page.reload();
  await page.locator('main.dashboard').waitFor({ timeout: deadline(20_000) });
  await recordTab('分时训练').click();
  assert.equal(await recordRows().count(), 1);
  await recordTab('涨停板训练').click();
  assert.equal(await recordRows().count(), 1);
  assert.deepEqual(problems, []);
});
