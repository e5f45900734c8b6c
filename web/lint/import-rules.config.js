// The import rules alone (`npm run lint:imports`), without the code-quality rules. The plugins
// whose rules the sources name in disable comments are loaded, with none of their rules on, so
// those comments still refer to known rules (and, with those rules off, are not reported unused).
import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';
import { importRules } from './import-rules.js';

export default [
  {
    files: ['src/**/*.{ts,tsx}'],
    languageOptions: { parser: tseslint.parser },
    plugins: { 'react-hooks': reactHooks, '@typescript-eslint': tseslint.plugin },
    linterOptions: { reportUnusedDisableDirectives: 'off' },
  },
  ...importRules,
];
