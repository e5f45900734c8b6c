import assert from 'node:assert/strict';
import { after, before, test } from 'node:test';
import { deadline, startFrontEnd } from './harness.mjs';

let frontEnd;

before(async () => {
  frontEnd = await startFrontEnd({ testPages: ['e2e/pages/state-probe.html'] });
});

after(async () => {
  await frontEnd?.stop();
});

test('in the browser a save over the quota is refused and an unreadable document is kept aside', async () => {
  const page = await frontEnd.context.newPage();
  await page.goto(frontEnd.url('/e2e/pages/state-probe.html'));
  const text = await page
    .locator('#result')
    .filter({ hasText: /\S/ })
    .textContent({ timeout: deadline(20_000) });
  const { ok, result, error } = JSON.parse(text ?? '');
  assert.equal(ok, true, error);

  assert.equal(result.refusal?.name, 'StateNotSavedError');
  assert.equal(result.afterRefusal, 'kept');
  assert.equal(result.keptAsideAs, 'marvane-state-v1-unreadable');
  assert.equal(result.backup, '{"sessions":[{"id":');
  assert.deepEqual(result.rewritten, {
    sessions: [],
    summaries: [],
    intradaySessions: [],
    importedInstruments: [],
    importedBars: {},
  });
  await page.close();
});
