// Runs in Chromium: times the chart's own pipeline (resampling and series, layout, drawing) on
// real canvases. Every timed step ends with a one-pixel read so the canvas really rasterises.
import type { Bar } from '../../src/market/market-types';
import type { BarPeriod } from '../../src/market/bar-period';
import { defaultChartSettings } from '../../src/chart/chart-settings';
import { defaultThemeSettings } from '../../src/theme/theme-settings';
import { randomDailyBars } from '../../src/testing/bar-factory';
import { createChartDataSource, createGeometryCache, type ChartData } from '../../src/chart/kline/model/chart-data';
import { chartFonts } from '../../src/chart/kline/render/chart-fonts';
import { initialInteractionState, movePointer, type InteractionState } from '../../src/chart/kline/model/chart-interaction';
import { drawBaseFrame } from '../../src/chart/kline/render/chart-renderer';
import { drawOverlayFrame } from '../../src/chart/kline/render/overlay-renderer';

const width = 967;
const height = 700;
// The device pixel ratio to draw at (?ratio=2 for a high-density screen).
const ratio = Number(new URLSearchParams(location.search).get('ratio') ?? '1') || 1;

function canvasContext(canvas: HTMLCanvasElement, settings?: CanvasRenderingContext2DSettings): CanvasRenderingContext2D {
  canvas.width = width * ratio;
  canvas.height = height * ratio;
  canvas.style.width = `${width}px`;
  canvas.style.height = `${height}px`;
  const ctx = canvas.getContext('2d', settings);
  if (ctx === null) throw new Error('no 2D context');
  return ctx;
}

// As in the chart: an opaque off-screen base layer kept between pointer moves, composed on the visible canvas.
const base = canvasContext(document.createElement('canvas'), { alpha: false });
const overlay = canvasContext(document.getElementById('chart') as HTMLCanvasElement);
const fonts = chartFonts(1422, navigator.userAgent);
const settings = {
  movingAverages: defaultChartSettings.movingAverages,
  macd: defaultChartSettings.macd,
  kdj: defaultChartSettings.kdj,
};
const indicators = ['MACD', 'KDJ'] as const;
// A trade every 20 bars, as a busy session would have; only the visible ones are drawn.
const trades = Array.from({ length: 400 }, (_, i) => ({ barIndex: i * 20, action: i % 2 === 0 ? ('BUY' as const) : ('SELL' as const) }));

function median(values: number[]): number {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)] ?? NaN;
}

function flush(ctx: CanvasRenderingContext2D): void {
  ctx.getImageData(0, 0, 1, 1);
}

function drawAll(data: ChartData, state: InteractionState, geometryOf: ReturnType<typeof createGeometryCache>, withBase: boolean) {
  const geometry = geometryOf({ data, width, height, indicators, state });
  if (withBase) {
    drawBaseFrame(base, {
      geometry,
      pixelRatio: ratio,
      series: data.values,
      movingAverages: settings.movingAverages,
      indicators,
      theme: defaultThemeSettings,
      fonts,
      annotations: [],
      selectedId: null,
    });
    flush(base);
  }
  // Blind labels and a date box together: more than one real frame ever draws.
  drawOverlayFrame(overlay, {
    base: base.canvas,
    markers: {
      geometry,
      theme: defaultThemeSettings,
      fonts,
      trades,
      position: { longQuantity: 100, longAveragePrice: data.bars[data.bars.length - 1]?.close ?? 0, shortQuantity: 0, shortAveragePrice: 0 },
      hideDate: true,
      blindStartIndex: 8000,
    },
    geometry,
    pixelRatio: ratio,
    theme: defaultThemeSettings,
    fonts,
    indicators,
    hideDate: false,
    crosshair: state.crosshair,
    working: null,
    selectedId: null,
    zoomBox: null,
  });
  flush(overlay);
  return geometry;
}

function time(run: () => void): number {
  const start = performance.now();
  run();
  return performance.now() - start;
}

interface PeriodResult {
  period: BarPeriod;
  displayBars: number;
  seriesFullMs: number;
  fullFrameMs: number;
  crosshairMoveMs: number;
  appendDataMs: number;
  appendFrameMs: number;
}

function benchPeriod(bars: Bar[], period: BarPeriod): PeriodResult {
  const appends = 40;
  const source = createChartDataSource();
  const geometryOf = createGeometryCache();
  let data: ChartData | null = null;
  const seriesFullMs = time(() => {
    data = source.update(bars.slice(0, bars.length - appends), period, settings);
  });
  let current = data as unknown as ChartData;
  let state = initialInteractionState;

  const full: number[] = [];
  for (let i = 0; i < 30; i += 1) {
    // A new view each time, so the layout is recomputed as on a zoom.
    state = { ...state, view: { visibleCount: 115 + (i % 2), rightOffset: 0 } };
    full.push(time(() => drawAll(current, state, geometryOf, true)));
  }

  const moves: number[] = [];
  const geometry = drawAll(current, state, geometryOf, true);
  const context = { geometry, annotations: [], tool: 'cursor' as const, color: '#ffffff' };
  for (let i = 0; i < 200; i += 1) {
    const p = { x: 50 + ((i * 37) % 800), y: 40 + ((i * 53) % 350) };
    moves.push(
      time(() => {
        state = movePointer(state, p, context);
        drawAll(current, state, geometryOf, false);
      }),
    );
  }

  const appendData: number[] = [];
  const appendFrame: number[] = [];
  for (let k = appends - 1; k >= 0; k -= 1) {
    const next = bars.slice(0, bars.length - k);
    appendData.push(time(() => (current = source.update(next, period, settings))));
    appendFrame.push(time(() => drawAll(current, state, geometryOf, true)));
  }
  return {
    period,
    displayBars: current.bars.length,
    seriesFullMs,
    fullFrameMs: median(full),
    crosshairMoveMs: median(moves),
    appendDataMs: median(appendData),
    appendFrameMs: median(appendFrame),
  };
}

const bars = randomDailyBars(8300, 7);
const periods: BarPeriod[] = ['day', 'week', 'minute5'];
const results = periods.map((period) => benchPeriod(bars, period));
(document.getElementById('result') as HTMLElement).textContent = JSON.stringify(results);
