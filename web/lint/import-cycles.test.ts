import { mkdtempSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import ts from 'typescript';
import { afterAll, describe, expect, it } from 'vitest';
import { importCyclesOf, importGraphOf } from './import-cycles.js';

const graphOf = (edges: Record<string, string[]>) => new Map(Object.entries(edges));

describe('importCyclesOf', () => {
  it.each([
    ['a chain', { a: ['b'], b: ['c'], c: [] }, []],
    ['a diamond', { a: ['b', 'c'], b: ['d'], c: ['d'], d: [] }, []],
    ['two modules', { a: ['b'], b: ['a'] }, [['a', 'b', 'a']]],
    ['a module importing itself', { a: ['a'], b: ['a'] }, [['a', 'a']]],
    [
      'three round, entered from outside',
      { x: ['c'], a: ['b'], b: ['c'], c: ['a'] },
      [['a', 'b', 'c', 'a']],
    ],
    ['the shortest way round a tangle', { a: ['b', 'c'], b: ['c'], c: ['a'] }, [['a', 'c', 'a']]],
    [
      'two apart',
      { a: ['b'], b: ['a'], c: ['d'], d: ['c'] },
      [
        ['a', 'b', 'a'],
        ['c', 'd', 'c'],
      ],
    ],
  ])('%s', (_shape, edges, cycles) => {
    expect(importCyclesOf(graphOf(edges)).sort()).toEqual(cycles);
  });
});

describe('importGraphOf', () => {
  const directory = mkdtempSync(path.join(tmpdir(), 'import-cycles-'));
  afterAll(() => rmSync(directory, { recursive: true, force: true }));
  const write = (file: string, text: string) => {
    mkdirSync(path.dirname(path.join(directory, file)), { recursive: true });
    writeFileSync(path.join(directory, file), text);
  };
  write(
    'period.ts',
    "import { copy } from './copy';\nexport type Period = { start: number };\nexport const use = copy;\n",
  );
  write(
    'copy.ts',
    "import type { Period } from './period';\nexport const copy = (period: Period) => ({ ...period });\n",
  );
  write('screens/lazy.tsx', "export const later = () => import('../period');\n");
  write(
    'outside.ts',
    "import 'react';\nimport { gone } from './missing';\nexport const value = gone;\n",
  );
  const options: ts.CompilerOptions = {
    moduleResolution: ts.ModuleResolutionKind.Bundler,
    module: ts.ModuleKind.ESNext,
  };

  it('follows type-only and dynamic imports, and keeps to the modules of the folder', () => {
    const graph = importGraphOf(directory, options);
    const named = Object.fromEntries(
      [...graph].map(([file, targets]) => [
        path.relative(directory, file),
        targets.map((target) => path.relative(directory, target)),
      ]),
    );
    expect(named).toEqual({
      'copy.ts': ['period.ts'],
      'outside.ts': [],
      'period.ts': ['copy.ts'],
      'screens/lazy.tsx': ['period.ts'],
    });
    expect(importCyclesOf(graph).map((cycle) => cycle.map((file) => path.basename(file)))).toEqual([
      ['copy.ts', 'period.ts', 'copy.ts'],
    ]);
  });
});
