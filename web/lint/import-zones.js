// Which way imports may run in the front end: app -> auth, dashboard, screens -> chart, engine,
// state, api, host, update, theme, ui -> market. Pure folders import no framework; features never
// import each other; shared UI pieces know nothing of the domain. The two training screens share
// one kit (screens/training-kit), which both may import and which imports neither.
//
// A zone names folders under src/ (`files`), the folders under src/ its files may not import
// (`refuse`) and the packages they may not import (`packages`). Every zone that holds a file applies
// to it, so a folder inside another obeys both: the chart model obeys the chart's zone and its own.

const react = ['react', 'react-dom', 'lucide-react'];
const features = ['auth', 'dashboard', 'screens'];
const betweenScreens = 'a screen never imports another screen or the root.';

/** @typedef {{ name: string, files: string[], refuse?: string[], packages?: string[], message: string }} ImportZone */

/** @type {ImportZone[]} */
export const importZones = [
  {
    name: 'shipped code',
    files: [''],
    packages: ['lightweight-charts'],
    message: 'the charting library beside ours is a bench peer only: it never ships.',
  },
  {
    name: 'market',
    files: ['market'],
    refuse: [
      'api',
      'app',
      'chart',
      'engine',
      'state',
      'ui',
      'host',
      'update',
      'theme',
      ...features,
    ],
    packages: react,
    message: 'market holds the domain types and pure market math: it imports nothing above it.',
  },
  {
    name: 'engine',
    files: ['engine'],
    refuse: ['api', 'app', 'chart', 'state', 'ui', 'host', 'update', 'theme', ...features],
    packages: react,
    message: 'the engines are pure: no React, no service, no chart, no screen.',
  },
  {
    name: 'chart',
    files: ['chart'],
    refuse: ['api', 'app', 'state', 'update', 'host', ...features],
    message: 'the chart draws what it is given: no service, no document, no screen.',
  },
  {
    name: 'chart model',
    files: ['chart/kline/model'],
    refuse: ['chart/kline/render', 'chart/kline/kline-chart', 'chart/kline/chart-legends'],
    packages: react,
    message: 'the chart model is pure: it imports no renderer and no React.',
  },
  {
    name: 'theme',
    files: ['theme'],
    refuse: ['api', 'app', 'state', 'update', 'host', 'engine', ...features],
    message: 'the theme knows colours only.',
  },
  {
    name: 'ui',
    files: ['ui'],
    refuse: [
      'api',
      'app',
      'chart',
      'engine',
      'market',
      'state',
      'update',
      'host',
      'theme',
      ...features,
    ],
    message: 'shared UI pieces know nothing of the domain.',
  },
  {
    name: 'foundations',
    files: ['api', 'state', 'update', 'host'],
    refuse: ['app', 'ui', ...features],
    message: 'foundations never reach up into the root or the screens.',
  },
  {
    name: 'state document',
    files: ['state/document'],
    refuse: ['state/storage', 'api', 'host', 'update'],
    packages: react,
    message:
      'the document and its rules are pure: the storage backends build on them, never the reverse.',
  },
  {
    name: 'auth',
    files: ['auth'],
    refuse: ['dashboard', 'screens', 'app'],
    message: betweenScreens,
  },
  {
    name: 'dashboard',
    files: ['dashboard'],
    refuse: ['auth', 'screens', 'app'],
    message: betweenScreens,
  },
  {
    name: 'daily screen',
    files: ['screens/daily'],
    refuse: ['auth', 'dashboard', 'app', 'screens/intraday'],
    message: betweenScreens,
  },
  {
    name: 'intraday screen',
    files: ['screens/intraday'],
    refuse: ['auth', 'dashboard', 'app', 'screens/daily'],
    message: betweenScreens,
  },
  {
    name: 'training kit',
    files: ['screens/training-kit'],
    refuse: [
      'auth',
      'dashboard',
      'app',
      'state',
      'api',
      'host',
      'screens/daily',
      'screens/intraday',
    ],
    message:
      'the training kit serves both screens: it imports neither of them, nor the root or its document.',
  },
];
