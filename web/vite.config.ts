import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vite';
import react from '@vitejs/plugin-react';
import { resolveApiBase } from './build/api-base';

const apiBase = resolveApiBase(process.env.KOBREL_API_BASE);

// The host embeds whatever lands in dist/: one entry page, one script, one style sheet and the
// brand icon. Code splitting and CSS splitting are off so that set stays fixed.
export default defineConfig({
  plugins: [react()],
  define: {
    __KOBREL_API_BASE__: JSON.stringify(apiBase),
  },
  build: {
    outDir: fileURLToPath(new URL('../dist', import.meta.url)),
    emptyOutDir: true,
    cssCodeSplit: false,
    assetsInlineLimit: 0,
    modulePreload: false,
    rolldownOptions: {
      output: {
        codeSplitting: false,
      },
    },
  },
  preview: {
    host: '127.0.0.1',
    port: 4173,
    strictPort: true,
  },
});
