// Each zone refuses a probe: a few lines linted as if they sat in the zone's folder. A zone that
// is removed, or replaced by another where folders nest, stops refusing and fails here.
import { ESLint } from 'eslint';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { beforeAll, describe, expect, it } from 'vitest';
import { importZones } from './import-zones.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const eslint = new ESLint({
  cwd: web,
  overrideConfigFile: path.join(web, 'lint/import-rules.config.js'),
});

async function problemsOf(file: string, code: string) {
  const results = await eslint.lintText(code, { filePath: path.join(web, 'src', file) });
  return results.flatMap((result) => result.messages);
}

async function zonesRefusing(file: string, specifier: string): Promise<string[]> {
  const problems = await problemsOf(
    file,
    `import { probe } from '${specifier}';\nexport const used = probe;\n`,
  );
  return problems.flatMap((problem) => /\(([^)]+)\):/.exec(problem.message)?.[1] ?? []);
}

/** Per zone, imports that only that zone's rule stops: [file under src/, import]. */
const refusedProbes: Record<string, Array<[file: string, specifier: string]>> = {
  'shipped code': [['app/probe.tsx', 'lightweight-charts']],
  market: [
    ['market/probe.ts', 'react'],
    ['market/probe.ts', '../engine/fees'],
  ],
  engine: [
    ['engine/probe.ts', 'react-dom/client'],
    ['engine/probe.ts', '../chart/chart-settings'],
  ],
  chart: [
    ['chart/kline/probe.ts', '../../state/document/app-state'],
    // The chart's rule still holds inside the chart model, which has a zone of its own.
    ['chart/kline/model/probe.ts', '../../../screens/daily/order-labels'],
  ],
  'chart model': [
    ['chart/kline/model/probe.ts', 'react'],
    ['chart/kline/model/probe.ts', '../render/candle-renderer'],
    ['chart/kline/model/probe.ts', '../kline-chart'],
  ],
  theme: [['theme/probe.ts', '../engine/fees']],
  ui: [['ui/probe.tsx', '../market/market-types']],
  foundations: [
    ['state/probe.ts', '../ui/toast'],
    ['api/probe.ts', '../app/App'],
  ],
  'state document': [
    ['state/document/probe.ts', '../storage/state-store'],
    ['state/document/probe.ts', 'react'],
  ],
  auth: [['auth/probe.tsx', '../dashboard/dashboard-screen']],
  dashboard: [['dashboard/records/probe.tsx', '../../auth/sign-in-screen']],
  'daily screen': [['screens/daily/probe.tsx', '../intraday/intraday-training-screen']],
  'intraday screen': [['screens/intraday/probe.tsx', '../daily/daily-training-screen']],
  'training kit': [
    ['screens/training-kit/probe.tsx', '../daily/daily-training-screen'],
    ['screens/training-kit/probe.tsx', '../../state/document/app-state'],
  ],
};

// Loading the TypeScript parser is the slow part, many seconds on a busy machine: done once here,
// with room to spare, so that each case keeps the ordinary timeout.
const parserLoad = 120_000;

describe('import zones', () => {
  beforeAll(() => problemsOf('app/probe.ts', 'export {};\n'), parserLoad);

  it('has a probe for every zone and no probe for a zone that is gone', () => {
    expect(Object.keys(refusedProbes).sort()).toEqual(importZones.map((zone) => zone.name).sort());
  });

  it.each(
    Object.entries(refusedProbes).flatMap(([zone, probes]) =>
      probes.map(([file, specifier]) => ({ zone, file, specifier })),
    ),
  )('$zone refuses $specifier in $file', async ({ zone, file, specifier }) => {
    expect(await zonesRefusing(file, specifier)).toContain(zone);
  });

  it.each([
    ['chart/kline/model/probe.ts', '../../../market/bar-period'],
    ['chart/kline/model/probe.ts', '../../chart-settings'],
    ['screens/daily/probe.tsx', '../training-kit/quick-quantity-buttons'],
    // A sibling whose name starts like a refused folder is not inside it.
    ['screens/daily/probe.tsx', '../../chart/intraday-panels/volume-panel'],
    ['app/probe.tsx', '../screens/daily/daily-training-screen'],
    ['app/probe.tsx', 'react'],
    ['engine/probe.ts', '../market/bar-period'],
  ])("lets %s import '%s'", async (file, specifier) => {
    expect(await zonesRefusing(file, specifier)).toEqual([]);
  });

  it.each([
    [
      'import type',
      "import type { Probe } from '../chart/chart-settings';\nexport type Used = Probe;\n",
    ],
    ['a dynamic import', "export const later = () => import('../chart/chart-settings');\n"],
    ['a re-export', "export { probe } from '../chart/chart-settings';\n"],
  ])('refuses %s as it refuses a value import', async (_kind, code) => {
    const problems = await problemsOf('engine/probe.ts', code);
    expect(problems.map((problem) => problem.ruleId)).toContain('kobrel/layers');
  });

  it('refuses barrel files', async () => {
    const problems = await problemsOf('market/probe.ts', "export * from './bar-period';\n");
    expect(problems.map((problem) => problem.message)).toContain(
      'import from the module that defines it; no barrel files.',
    );
  });
});
