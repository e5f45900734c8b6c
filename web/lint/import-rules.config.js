// The import rules alone (`npm run lint:imports`), without the code-quality rules.
import tseslint from 'typescript-eslint';
import { importRules } from './import-rules.js';

export default [{ files: ['src/**/*.{ts,tsx}'], languageOptions: { parser: tseslint.parser } }, ...importRules];
