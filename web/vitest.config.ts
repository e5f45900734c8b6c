import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import { resolveApiBase } from './build/api-base.js';
import { packageAppVersion } from './build/app-version.js';

// A test's time limit grows with the machine's slowness that the test command works out for the run.
const slowness = Math.max(1, Number(process.env.KOBREL_TEST_SLOWNESS) || 1);

// Tests run in node by default; a file that needs the DOM says so with `// @vitest-environment jsdom`
// and gets the shared jsdom set-up (src/testing/jsdom-setup.ts).
export default defineConfig({
  plugins: [react()],
  define: {
    __KOBREL_API_BASE__: JSON.stringify(resolveApiBase(undefined)),
    __KOBREL_APP_VERSION__: JSON.stringify(packageAppVersion()),
  },
  test: {
    include: ['src/**/*.test.{ts,tsx}', 'build/**/*.test.ts', 'lint/**/*.test.ts'],
    benchmark: {
      include: ['bench/**/*.bench.ts'],
    },
    environment: 'node',
    setupFiles: ['src/testing/jsdom-setup.ts'],
    testTimeout: Math.ceil(5_000 * slowness),
    hookTimeout: Math.ceil(10_000 * slowness),
  },
});
