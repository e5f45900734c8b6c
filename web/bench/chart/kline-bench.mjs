// Browser bench of the K-line chart: the real component at pixel ratios 1 and 2 over 2,000, 8,300
// and 30,000 daily bars, each interaction timed in the page and, from a Chromium trace, as the
// whole frame's CPU (script, style, layout, paint); then a general charting library doing the same
// over 8,300 bars in the same run, for ratios. It prints figures and never fails on a time.
import { launchBrowser } from '../../e2e/harness.mjs';
import { startPages } from '../../e2e/chart/chart-page.mjs';
import { frameCosts, spread, startTrace } from '../common/frame-trace.mjs';

const goals = { stepMs: 8, crosshairMs: 2, taskMs: 50 };
const lengths = (process.env.KOBREL_BENCH_LENGTHS ?? '2000,8300,30000').split(',').map(Number);
const ratios = [1, 2];
const steps = Number(process.env.KOBREL_BENCH_STEPS ?? 220);
/** Steps right after a load, reported apart. */
const early = 20;

// One build a page: the bundler makes one script per build.
const kobrelPages = await startPages(['bench/chart/kline-bench.html']);
const peerPages = await startPages(['bench/chart/peer-bench.html']);
const browser = await launchBrowser();
const rows = [];
const switches = [];
const peer = [];
try {
  for (const ratio of ratios) {
    for (const length of lengths) await runKobrel(ratio, length);
    await runPeer(ratio, 8300);
  }
} finally {
  await browser.close();
  await kobrelPages.stop();
  await peerPages.stop();
}
print();

async function openPage(pages, path, ratio, length) {
  const page = await browser.context.newPage();
  const cdp = await browser.context.newCDPSession(page);
  await cdp.send('Emulation.setDeviceMetricsOverride', {
    width: 1280,
    height: 900,
    deviceScaleFactor: ratio,
    mobile: false,
  });
  await page.goto(pages.url(`${path}?bars=${length}&steps=${steps}`));
  await page.locator('#result[data-ready="1"]').waitFor({ state: 'attached', timeout: 120_000 });
  const phase = async (name) => {
    const stop = await startTrace(cdp);
    const inPage = await page.evaluate((n) => window.bench[n](), name);
    const costs = frameCosts(await stop());
    return { inPage, costs };
  };
  return { page, phase };
}

/** Rows of a phase of repeated interactions named `${prefix}-${k}`. */
function interactionRows(what, ratio, length, { inPage, costs }, prefix, goal, splitEarly) {
  const cpu = inPage.map((_, k) => costs.get(`${prefix}-${k}`));
  const add = (label, from, to) => {
    const page = inPage.slice(from, to);
    const frames = cpu.slice(from, to).filter((c) => c !== undefined);
    if (page.length === 0) return;
    rows.push({
      what: label,
      ratio,
      length,
      inPage: spread(page),
      cpu: spread(frames.map((c) => c.cpu)),
      thread: spread(frames.map((c) => c.thread)),
      style: spread(frames.map((c) => c.style)).median,
      layout: spread(frames.map((c) => c.layout)).median,
      paint: spread(frames.map((c) => c.paint)).median,
      offMain: spread(frames.map((c) => c.offMain)).median,
      goal,
    });
  };
  if (splitEarly) {
    add(`${what}, first ${early} after load`, 0, early);
    add(`${what}, after those`, early, inPage.length);
  } else add(what, 0, inPage.length);
}

function stretch({ inPage, costs }, name) {
  const ready = costs.get(`${name}-ready`);
  return { firstFrame: inPage[0], ready: inPage[1], longestTask: ready?.longestTask ?? Number.NaN };
}

async function runKobrel(ratio, length) {
  const { page, phase } = await openPage(
    kobrelPages,
    '/bench/chart/kline-bench.html',
    ratio,
    length,
  );
  const load = await phase('load');
  interactionRows(
    'load to first painted frame',
    ratio,
    length,
    { inPage: load.inPage, costs: load.costs },
    'load',
    '',
    false,
  );
  rows.at(-1).cpu = spread([load.costs.get('load')?.cpu ?? Number.NaN]);
  rows.at(-1).thread = spread([load.costs.get('load')?.thread ?? Number.NaN]);
  interactionRows(
    'one-pixel change (the floor)',
    ratio,
    length,
    await phase('floor'),
    'floor',
    '',
    false,
  );
  interactionRows(
    'day step → painted',
    ratio,
    length,
    await phase('stepDay'),
    'day-step',
    `p95 < ${goals.stepMs} ms`,
    true,
  );
  interactionRows(
    'crosshair move',
    ratio,
    length,
    await phase('crosshairDay'),
    'crosshair',
    `< ${goals.crosshairMs} ms`,
    false,
  );
  const toMinute5 = await phase('toMinute5');
  switches.push({
    what: 'first switch day → minute5',
    ratio,
    length,
    ...stretch(toMinute5, 'to-minute5'),
  });
  interactionRows(
    'minute5 step → painted',
    ratio,
    length,
    await phase('stepMinute5'),
    'minute5-step',
    `p95 < ${goals.stepMs} ms`,
    true,
  );
  const edits = await phase('editMinute5');
  edits.inPage.forEach((readyMs, i) => {
    const ready = edits.costs.get(`ma-edit-${i}-ready`);
    switches.push({
      what: i === 0 ? 'first MA edit at minute5' : `MA edit ${i + 1} at minute5`,
      ratio,
      length,
      firstFrame: edits.costs.get(`ma-edit-${i}`)?.cpu ?? Number.NaN,
      ready: readyMs,
      longestTask: ready?.longestTask ?? Number.NaN,
    });
  });
  const toWeek = await phase('toWeek');
  switches.push({
    what: 'first switch minute5 → week',
    ratio,
    length,
    ...stretch(toWeek, 'to-week'),
  });
  const cached = await phase('cachedSwitches');
  const cachedLongest = Math.max(
    ...[...cached.costs.entries()]
      .filter(([name]) => name.endsWith('-ready'))
      .map(([, c]) => c.longestTask),
  );
  switches.push({
    what: 'cached switches minute5 ⇄ day',
    ratio,
    length,
    firstFrame: spread(cached.inPage).median,
    ready: Number.NaN,
    longestTask: cachedLongest,
  });
  await page.close();
}

async function runPeer(ratio, length) {
  const { page, phase } = await openPage(peerPages, '/bench/chart/peer-bench.html', ratio, length);
  const load = await phase('load');
  const append = await phase('append');
  const crosshair = await phase('crosshair');
  const medians = (result, prefix, from = 0) => {
    const names = result.inPage.map((_, k) => `${prefix}-${k}`).slice(from);
    return {
      inPage: spread(result.inPage.slice(from)).median,
      cpu: spread(names.map((n) => result.costs.get(n)?.cpu).filter((v) => v !== undefined)).median,
      thread: spread(names.map((n) => result.costs.get(n)?.thread).filter((v) => v !== undefined))
        .median,
    };
  };
  peer.push({
    ratio,
    length,
    load: medians(load, 'load'),
    append: medians(append, 'append', early),
    crosshair: medians(crosshair, 'crosshair'),
  });
  await page.close();
}

function print() {
  const ms = (v) => (Number.isFinite(v) ? v.toFixed(2) : '--');
  const triple = (s) => `${ms(s.min)} / ${ms(s.median)} / ${ms(s.p95)}`;
  console.log(
    '\nK-line chart in Chromium (software canvas), 967 × 700 CSS px, 4 averages, volume, MACD and KDJ. ' +
      "In-page: the change, the next frame's animation-frame callbacks and the canvas flush. " +
      'Frame CPU: every main-thread task from the change until its frame is painted, from a trace ' +
      '(style, layout, paint: medians of those parts; off-main: compositor and raster threads); ' +
      "thread CPU: the main thread's own CPU time in those tasks, without the time it waited or was descheduled. min / median / p95 in ms.",
  );
  console.table(
    rows.map((r) => ({
      interaction: r.what,
      dpr: r.ratio,
      bars: r.length,
      n: r.inPage.count,
      'in-page': triple(r.inPage),
      'frame CPU': triple(r.cpu),
      'thread CPU': triple(r.thread),
      'style/layout/paint': `${ms(r.style)} / ${ms(r.layout)} / ${ms(r.paint)}`,
      'off-main': ms(r.offMain),
      goal: r.goal,
    })),
  );
  console.log(
    '\nPeriod switches and edits: the first frame, until the new data is painted, and the longest main-thread task meanwhile (goal: none over 50 ms).',
  );
  console.table(
    switches.map((s) => ({
      what: s.what,
      dpr: s.ratio,
      bars: s.length,
      'first frame': ms(s.firstFrame),
      'painted after': ms(s.ready),
      'longest task': ms(s.longestTask),
    })),
  );
  console.log(
    '\nAgainst a general charting library doing the same 14 series in 4 panes (Kobrel median / peer median; ≤ 1 is faster), same run.',
  );
  const table = [];
  for (const p of peer) {
    const own = (what) =>
      rows.find((r) => r.ratio === p.ratio && r.length === p.length && r.what.startsWith(what));
    const load = own('load');
    const step = own('day step → painted, after');
    const cross = own('crosshair');
    const ratio = (a, b) =>
      Number.isFinite(a) && Number.isFinite(b) && b > 0 ? (a / b).toFixed(3) : '--';
    for (const [what, mine, theirs] of [
      ['load', load, p.load],
      ['append a bar', step, p.append],
      ['crosshair move', cross, p.crosshair],
    ]) {
      table.push({
        what,
        dpr: p.ratio,
        bars: p.length,
        'peer in-page': ms(theirs.inPage),
        'peer frame CPU': ms(theirs.cpu),
        'ratio in-page': ratio(mine?.inPage.median, theirs.inPage),
        'ratio frame CPU': ratio(mine?.cpu.median, theirs.cpu),
        'ratio thread CPU': ratio(mine?.thread.median, theirs.thread),
      });
    }
  }
  console.table(table);
  const notes = [];
  for (const r of rows) {
    if (r.what.includes('step') && r.thread.p95 >= goals.stepMs)
      notes.push(
        `${r.what} at dpr ${r.ratio}, ${r.length} bars: thread CPU p95 ${ms(r.thread.p95)} ms (frame CPU ${ms(r.cpu.p95)})`,
      );
    if (r.what.includes('crosshair') && r.thread.median >= goals.crosshairMs)
      notes.push(
        `crosshair at dpr ${r.ratio}, ${r.length} bars: thread CPU median ${ms(r.thread.median)} ms (frame CPU ${ms(r.cpu.median)})`,
      );
  }
  for (const s of switches)
    if (s.longestTask > goals.taskMs)
      notes.push(
        `${s.what} at dpr ${s.ratio}, ${s.length} bars: a task of ${ms(s.longestTask)} ms`,
      );
  for (const note of notes) console.log(`note: ${note}`);
}
