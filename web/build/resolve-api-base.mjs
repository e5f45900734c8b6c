#!/usr/bin/env node
// Prints the resolved service address for the given setting (CMake's configure step calls this),
// or the reason it is refused on standard error with exit code 1.
import { resolveApiBase } from './api-base.js';

try {
  process.stdout.write(resolveApiBase(process.argv[2]));
} catch (error) {
  process.stderr.write(`${error instanceof Error ? error.message : String(error)}\n`);
  process.exit(1);
}
