import { readdirSync, readFileSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import type { Plugin } from 'vite';
import react from '@vitejs/plugin-react';
import { resolveApiBase } from './build/api-base.js';
import { packageAppVersion } from './build/app-version.js';

const apiBase = resolveApiBase(process.env.KOBREL_API_BASE);

/**
 * Ships web/brand/ as dist/brand/ under its own names (the entry page and the update card refer to
 * "/brand/kobrel-icon.png"). The dev server already serves it from the project root.
 */
function brandAssets(): Plugin {
  const directory = fileURLToPath(new URL('./brand', import.meta.url));
  return {
    name: 'kobrel-brand-assets',
    apply: 'build',
    generateBundle() {
      for (const name of readdirSync(directory)) {
        this.emitFile({
          type: 'asset',
          fileName: `brand/${name}`,
          source: readFileSync(join(directory, name)),
        });
      }
    },
  };
}

// The host embeds whatever lands in dist/: one entry page, the entry script with the chunks it
// loads later (the training screens), one style sheet and the brand icon. CSS splitting is off:
// one style sheet for every screen.
export default defineConfig({
  plugins: [react(), brandAssets()],
  define: {
    __KOBREL_API_BASE__: JSON.stringify(apiBase),
    __KOBREL_APP_VERSION__: JSON.stringify(packageAppVersion()),
  },
  build: {
    outDir: fileURLToPath(new URL('../dist', import.meta.url)),
    emptyOutDir: true,
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    modulePreload: false,
  },
  preview: {
    host: '127.0.0.1',
    port: 4173,
    strictPort: true,
  },
});
