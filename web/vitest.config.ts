import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { resolveApiBase } from './build/api-base.js';

// A test's time limit grows with the machine's slowness that the test command works out for the run.
const slowness = Math.max(1, Number(process.env.KOBREL_TEST_SLOWNESS) || 1);

// Tests run in node by default; a file that needs the DOM says so with `// @vitest-environment jsdom`.
export default defineConfig({
  plugins: [react()],
  define: {
    __KOBREL_API_BASE__: JSON.stringify(resolveApiBase(undefined)),
  },
  test: {
    include: ['src/**/*.test.{ts,tsx}', 'build/**/*.test.ts'],
    benchmark: {
      include: ['src/**/*.bench.{ts,tsx}'],
    },
    environment: 'node',
    testTimeout: Math.ceil(5_000 * slowness),
    hookTimeout: Math.ceil(10_000 * slowness),
  },
});
