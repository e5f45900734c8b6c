// `node lint/check-import-cycles.js`: fails, naming the modules along each one, when modules under
// src/ import each other round in a circle.

import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { compilerOptionsOf } from './compiler-options.js';
import { importCyclesOf, importGraphOf } from './import-cycles.js';

const web = fileURLToPath(new URL('..', import.meta.url));
const options = compilerOptionsOf(path.join(web, 'tsconfig.json'));

const cycles = importCyclesOf(importGraphOf(path.join(web, 'src'), options));
for (const cycle of cycles) {
  console.error(`import cycle: ${cycle.map((file) => path.relative(web, file)).join(' -> ')}`);
}
if (cycles.length > 0) process.exitCode = 1;
