// Whole-frame CPU from a Chromium trace: every task of the page's main thread, and of its
// compositor and raster threads, that starts between the marks an interaction puts down
// (`performance.mark(name + '|s')` before the change, `name + '|e'` once its frame is painted),
// split into script, style, layout and paint.

const categories = ['toplevel', 'devtools.timeline', 'blink.user_timing', 'v8', '__metadata'];

/** Starts a trace on a CDP session; the answered function stops it and answers its events. */
export async function startTrace(cdp) {
  const chunks = [];
  const onData = (event) => chunks.push(...event.value);
  cdp.on('Tracing.dataCollected', onData);
  await cdp.send('Tracing.start', {
    transferMode: 'ReportEvents',
    traceConfig: {
      recordMode: 'recordAsMuchAsPossible',
      includedCategories: categories,
      excludedCategories: ['*'],
    },
  });
  return async () => {
    const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
    await cdp.send('Tracing.end');
    await complete;
    cdp.off('Tracing.dataCollected', onData);
    return chunks;
  };
}

const styleEvents = new Set(['UpdateLayoutTree', 'RecalculateStyles', 'ParseAuthorStyleSheet']);
const layoutEvents = new Set(['Layout', 'UpdateLayerTree']);
const paintEvents = new Set([
  'PrePaint',
  'Paint',
  'Layerize',
  'Commit',
  'UpdateLayer',
  'PaintImage',
  'CompositeLayers',
  'RasterTask',
]);
const taskEvents = new Set(['ThreadControllerImpl::RunTask', 'RunTask']);

/** Complete events of one thread from X events and B/E pairs. */
function spans(events) {
  const out = [];
  const open = [];
  for (const e of events) {
    if (e.ph === 'X') out.push({ name: e.name, ts: e.ts, dur: e.dur ?? 0, tdur: e.tdur });
    else if (e.ph === 'B') open.push(e);
    else if (e.ph === 'E') {
      const begin = open.pop();
      if (begin !== undefined) {
        const tdur = begin.tts !== undefined && e.tts !== undefined ? e.tts - begin.tts : undefined;
        out.push({ name: begin.name, ts: begin.ts, dur: e.ts - begin.ts, tdur });
      }
    }
  }
  return out;
}

/**
 * Per interaction: `cpu` (main-thread task time), its `script`, `style`, `layout` and `paint`
 * parts, `offMain` (compositor and raster threads), and `longestTask`, all in ms; `thread` is the
 * main thread's own CPU time in those tasks (the trace's thread clock), which leaves out the time
 * the thread waited or was descheduled on a loaded machine (NaN where the trace has no thread clock).
 */
export function frameCosts(events) {
  const threads = new Map();
  for (const e of events) {
    if (e.ph === 'M' && e.name === 'thread_name')
      threads.set(`${e.pid}:${e.tid}`, e.args?.name ?? '');
  }
  const marks = events.filter(
    (e) =>
      e.cat?.includes('blink.user_timing') && typeof e.name === 'string' && /\|[se]$/.test(e.name),
  );
  if (marks.length === 0) return new Map();
  const pid = marks[0].pid;
  const byThread = new Map();
  for (const e of events) {
    if (e.pid !== pid || (e.ph !== 'X' && e.ph !== 'B' && e.ph !== 'E')) continue;
    const name = threads.get(`${e.pid}:${e.tid}`) ?? '';
    const kind = name === 'CrRendererMain' ? 'main' : /^Compositor/.test(name) ? 'off' : null;
    if (kind === null) continue;
    const key = `${kind}:${e.tid}`;
    if (!byThread.has(key)) byThread.set(key, []);
    byThread.get(key).push(e);
  }
  const main = [];
  const off = [];
  for (const [key, list] of byThread) {
    list.sort((a, b) => a.ts - b.ts);
    (key.startsWith('main') ? main : off).push(...spans(list));
  }
  const windows = new Map();
  for (const m of marks) {
    const name = m.name.slice(0, -2);
    const w = windows.get(name) ?? {};
    if (m.name.endsWith('|s')) w.start = m.ts;
    else w.end = m.ts;
    windows.set(name, w);
  }
  const result = new Map();
  for (const [name, { start, end }] of windows) {
    if (start === undefined || end === undefined) continue;
    const inside = (s) => s.ts + s.dur > start && s.ts < end;
    // The part of a span inside the window: the task that puts down the start mark began before it.
    const clipped = (s) => (Math.min(end, s.ts + s.dur) - Math.max(start, s.ts)) / 1000;
    // The thread time of a clipped span, in the share of its wall time inside the window.
    const clippedThread = (s) =>
      s.tdur === undefined
        ? Number.NaN
        : s.dur > 0
          ? (s.tdur / 1000) * ((clipped(s) * 1000) / s.dur)
          : 0;
    let cpu = 0;
    let thread = 0;
    let longestTask = 0;
    let style = 0;
    let layout = 0;
    let paint = 0;
    for (const s of main) {
      if (!inside(s)) continue;
      if (taskEvents.has(s.name)) {
        const ms = clipped(s);
        cpu += ms;
        thread += clippedThread(s);
        longestTask = Math.max(longestTask, ms);
      } else if (styleEvents.has(s.name)) style += clipped(s);
      else if (layoutEvents.has(s.name)) layout += clipped(s);
      else if (paintEvents.has(s.name)) paint += clipped(s);
    }
    let offMain = 0;
    for (const s of off) if (inside(s) && taskEvents.has(s.name)) offMain += clipped(s);
    result.set(name, {
      cpu,
      thread,
      script: Math.max(0, cpu - style - layout - paint),
      style,
      layout,
      paint,
      offMain,
      longestTask,
    });
  }
  return result;
}

export function percentile(values, share) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.min(sorted.length - 1, Math.floor((sorted.length - 1) * share))] ?? Number.NaN;
}

/** min / median / p95 of a list. */
export function spread(values) {
  return {
    min: Math.min(...values),
    median: percentile(values, 0.5),
    p95: percentile(values, 0.95),
    count: values.length,
  };
}
