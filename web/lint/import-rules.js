// Which way imports may run in the front end: app -> screens -> (chart, engine, ui, state, api,
// host, update, theme) -> market. Pure folders import no framework and no I/O; features never
// import each other; shared UI pieces know nothing of the domain. The two training screens share
// one kit (screens/training-kit), which both may import and which imports neither. `npm run
// lint:imports` checks these rules alone.

const react = ['react', 'react/*', 'react-dom', 'react-dom/*', 'lucide-react'];
const folder = (name) => [`**/${name}`, `**/${name}/**`];
const folders = (...names) => names.flatMap(folder);

/** The charting library the chart bench compares with: a bench peer only, it never ships. */
const benchPeer = { group: ['lightweight-charts', 'lightweight-charts/*'], message: 'the charting library beside ours is a bench peer only: it never ships.' };

// A later zone replaces an earlier one's rule for the files both name, so each carries the peer too.
function zone(files, groups, message) {
  return {
    files,
    rules: {
      'no-restricted-imports': ['error', { patterns: [{ group: groups, message }, benchPeer] }],
    },
  };
}

const features = ['auth', 'dashboard', 'screens'];

export const importRules = [
  { files: ['src/**'], rules: { 'no-restricted-imports': ['error', { patterns: [benchPeer] }] } },
  zone(
    ['src/market/**'],
    [...react, ...folders('api', 'app', 'chart', 'engine', 'state', 'ui', 'host', 'update', 'theme', ...features)],
    'market holds the domain types and pure market math: it imports nothing above it.',
  ),
  zone(
    ['src/engine/**'],
    [...react, ...folders('api', 'app', 'chart', 'state', 'ui', 'host', 'update', 'theme', ...features)],
    'the engines are pure: no React, no service, no chart, no screen.',
  ),
  zone(
    ['src/chart/kline/model/**'],
    [...react, ...folder('render'), '**/kline-chart', '**/chart-legends'],
    'the chart model is pure: it imports no renderer and no React.',
  ),
  zone(
    ['src/chart/**'],
    folders('api', 'app', 'state', 'update', 'host', ...features),
    'the chart draws what it is given: no service, no document, no screen.',
  ),
  zone(
    ['src/theme/**'],
    folders('api', 'app', 'state', 'update', 'host', 'engine', ...features),
    'the theme knows colours only.',
  ),
  zone(
    ['src/ui/**'],
    folders('api', 'app', 'chart', 'engine', 'market', 'state', 'update', 'host', 'theme', ...features),
    'shared UI pieces know nothing of the domain.',
  ),
  zone(
    ['src/api/**', 'src/state/**', 'src/update/**', 'src/host/**'],
    folders('app', 'ui', ...features),
    'foundations never reach up into the root or the screens.',
  ),
  zone(['src/auth/**'], folders('dashboard', 'screens', 'app'), 'a screen never imports another screen or the root.'),
  zone(['src/dashboard/**'], folders('auth', 'screens', 'app'), 'a screen never imports another screen or the root.'),
  zone(
    ['src/screens/daily/**'],
    [...folders('auth', 'dashboard', 'app'), '**/intraday/**', '**/screens/intraday'],
    'a screen never imports another screen or the root.',
  ),
  zone(
    ['src/screens/intraday/**'],
    [...folders('auth', 'dashboard', 'app'), '**/daily/**', '**/screens/daily'],
    'a screen never imports another screen or the root.',
  ),
  zone(
    ['src/screens/training-kit/**'],
    [...folders('auth', 'dashboard', 'app', 'state', 'api', 'host'), '**/daily/**', '**/intraday/**'],
    'the training kit serves both screens: it imports neither of them, nor the root or its document.',
  ),
  {
    // No barrel files: a module that re-exports others hides where things live and drags whole
    // folders into every import.
    files: ['src/**/*.{ts,tsx}'],
    rules: {
      'no-restricted-syntax': [
        'error',
        { selector: 'ExportAllDeclaration', message: 'import from the module that defines it; no barrel files.' },
        {
          selector: 'ExportNamedDeclaration[source]',
          message: 'import from the module that defines it; no barrel files.',
        },
      ],
    },
  },
];
