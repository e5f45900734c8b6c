// The DOM-free project (tsconfig.pure.json) compiles a probe placed in a pure folder: React, the
// DOM and Node's modules must not compile there, the market's own modules must.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { beforeAll, describe, expect, it } from 'vitest';
import { compilerOptionsOf } from './compiler-options.js';

const web = fileURLToPath(new URL('..', import.meta.url));

const options = compilerOptionsOf(path.join(web, 'tsconfig.pure.json'));
const host = ts.createCompilerHost(options);
const sourceFiles = new Map<string, ts.SourceFile | undefined>();
const readSourceFile = host.getSourceFile.bind(host);
let probe = { fileName: '', text: '' };
host.getSourceFile = (fileName, languageVersion) => {
  if (fileName === probe.fileName)
    return ts.createSourceFile(fileName, probe.text, languageVersion);
  if (!sourceFiles.has(fileName))
    sourceFiles.set(fileName, readSourceFile(fileName, languageVersion));
  return sourceFiles.get(fileName);
};

function errorsOf(file: string, text: string): string[] {
  probe = { fileName: path.join(web, 'src', file), text };
  const program = ts.createProgram({ rootNames: [probe.fileName], options, host });
  return ts
    .getPreEmitDiagnostics(program)
    .map((diagnostic) => ts.flattenDiagnosticMessageText(diagnostic.messageText, ' '));
}

// The first program reads and binds the standard library, many seconds on a busy machine: done
// once here, with room to spare; the cases after it reuse those files.
const libraryLoad = 120_000;

describe('the DOM-free project', () => {
  beforeAll(() => {
    errorsOf('engine/probe.ts', 'export {};\n');
  }, libraryLoad);

  it.each([
    [
      'a named React import',
      'engine/probe.ts',
      "import { useState } from 'react';\nexport const probe = useState;\n",
    ],
    ['an import that names nothing', 'market/probe.ts', "import 'react-dom/client';\n"],
    [
      'a type from the icon set',
      'chart/kline/model/probe.ts',
      "import type { LucideIcon } from 'lucide-react';\nexport type Probe = LucideIcon;\n",
    ],
    ['the DOM', 'engine/probe.ts', 'export const probe = () => document.title;\n'],
    [
      "Node's modules",
      'market/probe.ts',
      "import { readFileSync } from 'node:fs';\nexport const probe = readFileSync;\n",
    ],
  ])('refuses %s', (_kind, file, text) => {
    expect(errorsOf(file, text)).not.toEqual([]);
  });

  it('compiles the pure modules a probe imports', () => {
    const text =
      "import { aggregateBars } from '../market/bar-period';\nexport const probe = aggregateBars;\n";
    expect(errorsOf('engine/probe.ts', text)).toEqual([]);
  });
});
