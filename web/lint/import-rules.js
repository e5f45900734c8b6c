// The import rules of src/: the zones (import-zones.js) through one rule, and no barrel files.
// `npm run lint:imports` checks these alone; lint/import-rules.test.ts shows each zone refusing.

import { fileURLToPath } from 'node:url';
import { importZones } from './import-zones.js';
import { layerRule } from './layer-rule.js';

const sourceRoot = fileURLToPath(new URL('../src', import.meta.url));

export const importRules = [
  {
    files: ['src/**/*.{ts,tsx}'],
    plugins: { kobrel: { rules: { layers: layerRule } } },
    rules: {
      'kobrel/layers': ['error', { root: sourceRoot, zones: importZones }],
      // No barrel files: a module that re-exports others hides where things live and drags whole
      // folders into every import.
      'no-restricted-syntax': [
        'error',
        {
          selector: 'ExportAllDeclaration',
          message: 'import from the module that defines it; no barrel files.',
        },
        {
          selector: 'ExportNamedDeclaration[source]',
          message: 'import from the module that defines it; no barrel files.',
        },
      ],
    },
  },
];
