// A page built only for the browser test: one chart over fixture bars, with hooks on `window` to
// change its props and to read what it reported.
import { StrictMode, useState } from 'react';
import { createRoot } from 'react-dom/client';
import type { ChartAnnotation } from '../../src/chart/kline/model/chart-types';
import { defaultChartSettings } from '../../src/chart/chart-settings';
import { defaultThemeSettings } from '../../src/theme/theme-settings';
import { aggregateBars } from '../../src/market/bar-period';
import { barColumnsOf } from '../../src/market/bar-columns';
import { computeLayout } from '../../src/chart/kline/model/chart-layout';
import { KLineChart, type KLineChartProps } from '../../src/chart/kline/kline-chart';
import { fixtureBars } from './kline-chart-page.fixtures';

type Report = { kind: string; [key: string]: unknown };

declare global {
  interface Window {
    kline: {
      reports: Report[];
      annotations: () => ChartAnnotation[];
      set: (patch: Partial<KLineChartProps>) => void;
      layout: () => ReturnType<typeof computeLayout>;
      /** The page's own colours, for a test to change a few of. */
      theme: typeof theme;
    };
  }
}

const theme = {
  ...defaultThemeSettings,
  chartBackground: '#101418',
  upColor: '#ff2020',
  downColor: '#20ff20',
};
const reports: Report[] = [];
let currentAnnotations: ChartAnnotation[] = [];
let currentProps: KLineChartProps | null = null;
let setPatch: (patch: Partial<KLineChartProps>) => void = () => undefined;

function Page() {
  const [patch, setPatchState] = useState<Partial<KLineChartProps>>({});
  const [annotations, setAnnotations] = useState<ChartAnnotation[]>([]);
  setPatch = (next) => setPatchState((old) => ({ ...old, ...next }));
  currentAnnotations = annotations;
  const bars = fixtureBars();
  const props: KLineChartProps = {
    bars,
    currentIndex: bars.length - 1,
    position: { longQuantity: 0, longAveragePrice: 0, shortQuantity: 0, shortAveragePrice: 0 },
    trades: [],
    annotations,
    tool: 'cursor',
    color: '#3366ff',
    hideDate: false,
    blindStartIndex: 250,
    period: 'day',
    indicators: ['MACD'],
    movingAverages: defaultChartSettings.movingAverages,
    macdSetting: defaultChartSettings.macd,
    kdjSetting: defaultChartSettings.kdj,
    themeSettings: theme,
    onAddAnnotation: (type, points) => {
      reports.push({ kind: 'add', type, points });
      setAnnotations((list) => [
        ...list,
        {
          id: `a${list.length + 1}`,
          sessionId: 's1',
          type,
          color: '#3366ff',
          points,
          createdAt: new Date(0).toISOString(),
        },
      ]);
    },
    onDeleteAnnotation: (id) => {
      reports.push({ kind: 'delete', id });
      setAnnotations((list) => list.filter((a) => a.id !== id));
    },
    onUpdateAnnotation: (annotation) => {
      reports.push({ kind: 'update', annotation });
      setAnnotations((list) => list.map((a) => (a.id === annotation.id ? annotation : a)));
    },
    ...patch,
  };
  currentProps = props;
  return <KLineChart {...props} />;
}

window.kline = {
  reports,
  theme,
  annotations: () => currentAnnotations,
  set: (patch) => setPatch(patch),
  // The layout the chart uses at its current zoom (it always follows the latest bar here), for
  // turning prices and bars into pixels.
  layout: () => {
    const props = currentProps;
    if (props === null) throw new Error('not mounted');
    const shown = Number(
      document.querySelector('.chart-shell')?.getAttribute('data-visible-count'),
    );
    return computeLayout({
      width: 967,
      height: 700,
      bars: barColumnsOf(aggregateBars(props.bars, props.period)),
      indicators: props.indicators,
      maximised: null,
      visibleCount: Number.isFinite(shown) && shown > 0 ? shown : 115,
      rightOffset: 0,
      volumeRatio: 0.13,
    });
  },
};

const stage = document.getElementById('stage');
if (stage !== null) {
  createRoot(stage).render(
    <StrictMode>
      <Page />
    </StrictMode>,
  );
}
