// `node lint/check-import-cycles.js`: fails, naming the modules along each one, when modules under
// src/ import each other round in a circle.

import path from 'node:path';
import { fileURLToPath } from 'node:url';
import ts from 'typescript';
import { importCyclesOf, importGraphOf } from './import-cycles.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const config = ts.getParsedCommandLineOfConfigFile(path.join(web, 'tsconfig.json'), undefined, {
  ...ts.sys,
  onUnRecoverableConfigFileDiagnostic: (diagnostic) => {
    throw new Error(ts.flattenDiagnosticMessageText(diagnostic.messageText, '\n'));
  },
});
if (config === undefined) throw new Error('tsconfig.json could not be read');

const cycles = importCyclesOf(importGraphOf(path.join(web, 'src'), config.options));
for (const cycle of cycles) {
  console.error(`import cycle: ${cycle.map((file) => path.relative(web, file)).join(' -> ')}`);
}
if (cycles.length > 0) process.exitCode = 1;
