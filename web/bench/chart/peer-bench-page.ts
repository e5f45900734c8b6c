// Runs in Chromium: a general charting library (installed for this bench only) showing what the
// K-line chart shows over the same bars: candles and four averages, volume and its two averages,
// MACD (histogram, DIF, DEA) and KDJ, fourteen series in four panes at the same size and zoom,
// timed like the K-line bench: load, appending a bar, crosshair moves.
import {
  CandlestickSeries,
  HistogramSeries,
  LineSeries,
  createChart,
  type ISeriesApi,
  type SeriesType,
  type Time,
} from 'lightweight-charts';
import type { Bar } from '../../src/market/market-types';
import {
  computeKdj,
  computeMacd,
  movingAverage,
  volumeMovingAverage,
} from '../../src/market/indicators';
import { defaultChartSettings } from '../../src/chart/chart-settings';
import { defaultThemeSettings as theme } from '../../src/theme/theme-settings';
import { randomDailyBars } from '../../src/testing/bar-factory';
import { settle, timeInteraction } from '../common/frame-clock';

const params = new URLSearchParams(location.search);
const length = Number(params.get('bars') ?? 8300);
const steps = Number(params.get('steps') ?? 220);
const source = randomDailyBars(length, 7);
const loaded = Math.max(200, length - 2 * steps);
const averages = defaultChartSettings.movingAverages.filter((setting) => setting.visible);

/** Every series' points over all bars, computed ahead so the library only draws. */
function seriesPoints(bars: readonly Bar[]) {
  const time = (i: number) => bars[i]?.date as Time;
  const line = (values: readonly (number | null)[]) =>
    values.map((value, i) =>
      value === null || !Number.isFinite(value) ? { time: time(i) } : { time: time(i), value },
    );
  const macd = computeMacd(bars, 12, 26, 9);
  const kdj = computeKdj(bars, 9, 3, 3);
  return [
    bars.map((bar, i) => ({
      time: time(i),
      open: bar.open,
      high: bar.high,
      low: bar.low,
      close: bar.close,
    })),
    ...averages.map((setting) => line(movingAverage(bars, setting.period))),
    bars.map((bar, i) => ({
      time: time(i),
      value: bar.volume,
      color: bar.close >= bar.open ? theme.volumeUpColor : theme.volumeDownColor,
    })),
    line(volumeMovingAverage(bars, 5)),
    line(volumeMovingAverage(bars, 10)),
    macd.histogram.map((value, i) => ({
      time: time(i),
      value,
      color: value >= 0 ? theme.macdUpColor : theme.macdDownColor,
    })),
    line(macd.dif),
    line(macd.dea),
    line(kdj.k),
    line(kdj.d),
    line(kdj.j),
  ];
}

const points = seriesPoints(source);
const stage = document.getElementById('stage') as HTMLElement;
let series: ISeriesApi<SeriesType>[] = [];
let shown = loaded;

function build(): void {
  const created = createChart(stage, {
    width: 967,
    height: 700,
    layout: {
      background: { color: theme.chartBackground },
      textColor: theme.mutedTextColor,
      panes: { separatorColor: theme.borderColor },
    },
    grid: { vertLines: { visible: false }, horzLines: { color: theme.gridColor } },
    crosshair: { mode: 0 },
    timeScale: { rightOffset: 0 },
  });
  const line = (color: string, pane: number) =>
    created.addSeries(
      LineSeries,
      { color, lineWidth: 1, priceLineVisible: false, lastValueVisible: false },
      pane,
    );
  series = [
    created.addSeries(
      CandlestickSeries,
      {
        upColor: theme.upColor,
        downColor: theme.downColor,
        wickUpColor: theme.upColor,
        wickDownColor: theme.downColor,
        borderVisible: false,
      },
      0,
    ),
    ...averages.map((setting) => line(setting.color, 0)),
    created.addSeries(HistogramSeries, { priceLineVisible: false, lastValueVisible: false }, 1),
    line(theme.volumeMa5Color, 1),
    line(theme.volumeMa10Color, 1),
    created.addSeries(HistogramSeries, { priceLineVisible: false, lastValueVisible: false }, 2),
    line(theme.macdDifColor, 2),
    line(theme.macdDeaColor, 2),
    line(theme.kdjKColor, 3),
    line(theme.kdjDColor, 3),
    line(theme.kdjJColor, 3),
  ];
  series.forEach((s, n) => s.setData((points[n] ?? []).slice(0, loaded) as never));
  const panes = created.panes();
  [5, 1.3, 1.4, 1.4].forEach((factor, n) => panes[n]?.setStretchFactor(factor));
  created.timeScale().setVisibleLogicalRange({ from: loaded - 115, to: loaded - 1 });
}

async function load(): Promise<number[]> {
  return [await timeInteraction('load', stage, build)];
}

async function append(): Promise<number[]> {
  const times: number[] = [];
  for (let k = 0; k < steps && shown < source.length; k += 1) {
    const at = shown;
    shown += 1;
    times.push(
      await timeInteraction(`append-${k}`, stage, () =>
        series.forEach((s, n) => s.update((points[n] ?? [])[at] as never)),
      ),
    );
  }
  return times;
}

/** The canvas over the first pane that takes the library's pointer input (the widest cell's top canvas). */
function paneInput(): HTMLCanvasElement {
  const cells = [...stage.querySelectorAll('tr:first-child > td')];
  const cell = cells.sort((a, b) => b.clientWidth - a.clientWidth)[0];
  const canvases = cell?.querySelectorAll('canvas') ?? [];
  return canvases[canvases.length - 1] as HTMLCanvasElement;
}

async function crosshair(): Promise<number[]> {
  const target = paneInput();
  const box = target.getBoundingClientRect();
  target.dispatchEvent(
    new MouseEvent('mouseenter', { clientX: box.left + 10, clientY: box.top + 10 }),
  );
  await settle();
  const times: number[] = [];
  for (let i = 0; i < steps; i += 1) {
    const init = {
      bubbles: true,
      clientX: box.left + 40 + ((i * 37) % 800),
      clientY: box.top + 30 + ((i * 53) % 300),
    };
    times.push(
      await timeInteraction(`crosshair-${i}`, stage, () => {
        target.dispatchEvent(new PointerEvent('pointermove', init));
        target.dispatchEvent(new MouseEvent('mousemove', init));
      }),
    );
  }
  await settle();
  return times;
}

declare global {
  interface Window {
    bench: Record<string, () => Promise<number[]>>;
  }
}

window.bench = { load, append, crosshair };
document.getElementById('result')?.setAttribute('data-ready', '1');
