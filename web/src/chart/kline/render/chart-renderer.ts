import type { MovingAverageSetting } from '../../chart-settings';
import type { ChartIndicatorValues, MovingAverageSeries } from '../../../market/indicators';
import type { ThemeSettings } from '../../../theme/theme-settings';
import { paintAnnotation } from './annotation-painter';
import type { ChartFonts } from './chart-fonts';
import { xOfDisplayIndex, yOfPrice, type ChartGeometry } from '../model/chart-geometry';
import type { ChartLayout, IndicatorPane } from '../model/chart-layout';
import type { PeriodBar } from '../../../market/bar-period';
import type { ChartAnnotation, ChartPosition, ChartTrade } from '../model/chart-types';
import { formatPrice } from '../model/format-price';
import { SeriesRibbon } from './series-ribbon';
import { displayIndexOfSource } from '../model/source-index-map';
import { blindAxisLabels } from '../model/time-axis';

/** Everything the kept base layer shows; it changes with data, settings and view, never with the pointer. */
export interface BaseFrame {
  geometry: ChartGeometry;
  pixelRatio: number;
  series: ChartIndicatorValues;
  movingAverages: readonly MovingAverageSetting[];
  indicators: readonly string[];
  theme: ThemeSettings;
  fonts: ChartFonts;
  annotations: readonly ChartAnnotation[];
  selectedId: string | null;
}

/** What the markers over a dragged drawing and the zoom box need. */
export interface MarkerFrame {
  geometry: ChartGeometry;
  theme: ThemeSettings;
  fonts: ChartFonts;
  trades: readonly ChartTrade[];
  position: ChartPosition;
  hideDate: boolean;
  blindStartIndex: number;
}

const longPositionColor = '#ffb35d';
const shortPositionColor = '#60e3bd';

/** Runs a drawing step with the context state restored afterwards, also when it throws. */
export function withSavedContext(ctx: CanvasRenderingContext2D, draw: () => void): void {
  ctx.save();
  try {
    draw();
  } finally {
    ctx.restore();
  }
}

/** The centre of the device pixel that holds `x`, so 1 px lines land on one pixel column. */
function crisp(value: number, ratio: number): number {
  return (Math.floor(value * ratio) + 0.5) / ratio;
}

function visibleEnd(geometry: ChartGeometry): number {
  return Math.min(geometry.layout.end, geometry.bars.length);
}

const ribbon = new SeriesRibbon();
/** The canvas default, which this renderer never changes. */
const miterLimit = 10;

/**
 * One line in the current stroke style and width. Lines wider than a device pixel are filled as
 * their outline polygon, run by run, where that paints exactly what the stroke would (see
 * `SeriesRibbon`); otherwise, and for the thinner lines that Skia draws as cheap hairlines, the
 * whole line is stroked.
 */
function strokeSeries(
  ctx: CanvasRenderingContext2D,
  frame: BaseFrame,
  values: readonly (number | null | undefined)[],
  yOf: (value: number) => number,
): void {
  const { geometry } = frame;
  const { layout } = geometry;
  const end = visibleEnd(geometry);
  const lineWidth = ctx.lineWidth;
  ctx.beginPath();
  let filled = lineWidth * frame.pixelRatio > 1;
  ribbon.clear();
  for (let d = layout.start; filled && d <= end; d += 1) {
    const value = d < end ? values[d] : null;
    if (value !== null && value !== undefined) {
      ribbon.push(xOfDisplayIndex(d, layout), yOf(value));
      continue;
    }
    if (!ribbon.build(lineWidth, miterLimit)) filled = false;
    else ribbon.trace(ctx);
    ribbon.clear();
  }
  if (filled) {
    const fillStyle = ctx.fillStyle;
    ctx.fillStyle = ctx.strokeStyle;
    ctx.fill();
    ctx.fillStyle = fillStyle;
    return;
  }
  ctx.beginPath();
  let drawing = false;
  for (let d = layout.start; d < end; d += 1) {
    const value = values[d];
    if (value === null || value === undefined) {
      drawing = false;
      continue;
    }
    const x = xOfDisplayIndex(d, layout);
    const y = yOf(value);
    if (drawing) ctx.lineTo(x, y);
    else ctx.moveTo(x, y);
    drawing = true;
  }
  ctx.stroke();
}

function horizontalLine(ctx: CanvasRenderingContext2D, y: number, width: number): void {
  ctx.beginPath();
  ctx.moveTo(0, y);
  ctx.lineTo(width, y);
  ctx.stroke();
}

function drawPriceGrid(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { layout } = frame.geometry;
  ctx.strokeStyle = frame.theme.gridColor;
  ctx.lineWidth = 1;
  ctx.fillStyle = frame.theme.mutedTextColor;
  ctx.font = frame.fonts.base;
  ctx.textAlign = 'left';
  for (let k = 0; k <= 6; k += 1) {
    const y = (layout.priceHeight * k) / 6;
    horizontalLine(ctx, crisp(y, frame.pixelRatio), layout.plotWidth);
    const price = layout.maxPrice - ((layout.maxPrice - layout.minPrice) * k) / 6;
    ctx.fillText(formatPrice(price), layout.plotWidth + 8, y + 4);
  }
}

/**
 * Per-bar candle geometry in CSS pixels, kept between frames so a redraw allocates nothing. The
 * passes below read it once per kind of shape.
 */
class CandleScratch {
  capacity = 0;
  x = new Float64Array(0);
  top = new Float64Array(0);
  bodyHeight = new Float64Array(0);
  high = new Float64Array(0);
  low = new Float64Array(0);
  volumeHeight = new Float64Array(0);
  up = new Uint8Array(0);

  reserve(count: number): void {
    if (count <= this.capacity) return;
    const capacity = Math.max(count, this.capacity * 2, 256);
    this.capacity = capacity;
    this.x = new Float64Array(capacity);
    this.top = new Float64Array(capacity);
    this.bodyHeight = new Float64Array(capacity);
    this.high = new Float64Array(capacity);
    this.low = new Float64Array(capacity);
    this.volumeHeight = new Float64Array(capacity);
    this.up = new Uint8Array(capacity);
  }
}

const candles = new CandleScratch();

/**
 * Every shape here is an axis-aligned rectangle drawn with its own `fillRect`/`strokeRect`.
 * Skia's software rasteriser has fast paths for single rectangles, while one big path of many
 * rectangles or vertical lines goes through the general scan converter, whose cost grows with the
 * number of shapes sharing each row: at pixel ratio 2 that made the candles several times
 * dearer. A 1 px wick is the rectangle a butt-capped 1 px stroke covers. Shapes keep the
 * stacking of the colour passes (all rising wicks, hollow insides, outlines, bodies, then the
 * falling ones), which matters where bars touch when zoomed far out.
 */
function drawCandlesAndVolume(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { geometry, theme, pixelRatio: r } = frame;
  const { layout, bars } = geometry;
  const start = layout.start;
  const end = visibleEnd(geometry);
  const count = Math.max(0, end - start);
  const bodyWidth = Math.max(1, 0.64 * layout.candleWidth);
  const half = bodyWidth / 2;
  const hollow = bodyWidth >= 3;
  // The outline runs through pixel centres so its 1 px edges stay sharp.
  const outlineWidth = Math.max(1, Math.round((bodyWidth - 1) * r) / r);
  const volumeLineWidth = Math.max(1, bodyWidth - 1);
  let maxVolume = 1;
  for (let d = start; d < end; d += 1) maxVolume = Math.max(maxVolume, (bars[d] as PeriodBar).volume);
  const volumeBottom = layout.volumeTop + layout.volumeHeight;
  const showVolume = layout.volumeHeight > 0;
  candles.reserve(count);
  const { x, top, bodyHeight, high, low, volumeHeight, up } = candles;
  for (let i = 0; i < count; i += 1) {
    const d = start + i;
    const bar = bars[d] as PeriodBar;
    const yOpen = yOfPrice(bar.open, layout);
    const yClose = yOfPrice(bar.close, layout);
    x[i] = xOfDisplayIndex(d, layout);
    top[i] = Math.min(yOpen, yClose);
    bodyHeight[i] = Math.max(1, Math.abs(yClose - yOpen));
    high[i] = yOfPrice(bar.high, layout);
    low[i] = yOfPrice(bar.low, layout);
    volumeHeight[i] = (bar.volume / maxVolume) * layout.volumeHeight;
    up[i] = bar.close >= bar.open ? 1 : 0;
  }
  const wickLeft = (i: number) => crisp(x[i] as number, r) - 0.5;
  ctx.lineWidth = 1;

  ctx.fillStyle = theme.upColor;
  for (let i = 0; i < count; i += 1) {
    if (up[i] !== 1) continue;
    const t = top[i] as number;
    if (hollow) {
      const bottom = t + (bodyHeight[i] as number);
      ctx.fillRect(wickLeft(i), high[i] as number, 1, t - (high[i] as number));
      ctx.fillRect(wickLeft(i), bottom, 1, (low[i] as number) - bottom);
    } else {
      ctx.fillRect(wickLeft(i), high[i] as number, 1, (low[i] as number) - (high[i] as number));
    }
  }
  if (hollow) {
    ctx.fillStyle = theme.chartBackground;
    for (let i = 0; i < count; i += 1) {
      if (up[i] !== 1) continue;
      ctx.fillRect((x[i] as number) - half + 1, (top[i] as number) + 1, bodyWidth - 2, (bodyHeight[i] as number) - 2);
    }
    ctx.strokeStyle = theme.upColor;
    for (let i = 0; i < count; i += 1) {
      if (up[i] !== 1) continue;
      const outlineHeight = Math.max(1, Math.round((bodyHeight[i] as number) * r) / r);
      ctx.strokeRect(crisp((x[i] as number) - half, r), crisp(top[i] as number, r), outlineWidth, outlineHeight);
    }
  } else {
    ctx.fillStyle = theme.upColor;
    for (let i = 0; i < count; i += 1) {
      if (up[i] === 1) ctx.fillRect((x[i] as number) - half, top[i] as number, bodyWidth, bodyHeight[i] as number);
    }
  }
  ctx.fillStyle = theme.downColor;
  for (let i = 0; i < count; i += 1) {
    if (up[i] !== 1) ctx.fillRect(wickLeft(i), high[i] as number, 1, (low[i] as number) - (high[i] as number));
  }
  for (let i = 0; i < count; i += 1) {
    if (up[i] !== 1) ctx.fillRect((x[i] as number) - half, top[i] as number, bodyWidth, bodyHeight[i] as number);
  }
  if (!showVolume) return;
  ctx.globalAlpha = 0.88;
  if (hollow) {
    ctx.strokeStyle = theme.volumeUpColor;
    for (let i = 0; i < count; i += 1) {
      if (up[i] !== 1) continue;
      const h = volumeHeight[i] as number;
      ctx.strokeRect(crisp((x[i] as number) - half, r), volumeBottom - h, volumeLineWidth, h);
    }
  } else {
    ctx.fillStyle = theme.volumeUpColor;
    for (let i = 0; i < count; i += 1) {
      if (up[i] !== 1) continue;
      const h = volumeHeight[i] as number;
      ctx.fillRect((x[i] as number) - half, volumeBottom - h, bodyWidth, h);
    }
  }
  ctx.fillStyle = theme.volumeDownColor;
  for (let i = 0; i < count; i += 1) {
    if (up[i] === 1) continue;
    const h = volumeHeight[i] as number;
    ctx.fillRect((x[i] as number) - half, volumeBottom - h, bodyWidth, h);
  }
}

function drawHighLow(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { layout, bars } = frame.geometry;
  const end = visibleEnd(frame.geometry);
  let highIndex = layout.start;
  let lowIndex = layout.start;
  for (let d = layout.start; d < end; d += 1) {
    const bar = bars[d] as PeriodBar;
    if (bar.high > (bars[highIndex] as PeriodBar).high) highIndex = d;
    if (bar.low < (bars[lowIndex] as PeriodBar).low) lowIndex = d;
  }
  const high = (bars[highIndex] as PeriodBar).high;
  const low = (bars[lowIndex] as PeriodBar).low;
  ctx.strokeStyle = frame.theme.textColor;
  ctx.fillStyle = frame.theme.textColor;
  ctx.lineWidth = 1;
  ctx.font = frame.fonts.boldLabel;
  ctx.textAlign = 'left';
  const xHigh = xOfDisplayIndex(highIndex, layout);
  const yHigh = yOfPrice(high, layout);
  ctx.beginPath();
  ctx.moveTo(xHigh, yHigh - 3);
  ctx.lineTo(Math.max(2, xHigh - 22), yHigh - 3);
  ctx.stroke();
  ctx.fillText(formatPrice(high), Math.max(2, xHigh - 58), Math.max(12, yHigh - 6));
  const xLow = xOfDisplayIndex(lowIndex, layout);
  const yLow = yOfPrice(low, layout);
  ctx.beginPath();
  ctx.moveTo(xLow, yLow + 3);
  ctx.lineTo(Math.min(layout.plotWidth - 2, xLow + 22), yLow + 3);
  ctx.stroke();
  ctx.fillText(formatPrice(low), Math.min(layout.plotWidth - 48, xLow + 25), Math.min(layout.priceHeight - 4, yLow + 13));
}

function drawListingMark(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { layout, bars } = frame.geometry;
  // Display bars ascend, so only the first can start at source index 0.
  const listing = bars[0]?.sourceStartIndex === 0 ? 0 : -1;
  if (listing < layout.start || listing >= visibleEnd(frame.geometry)) return;
  const bar = bars[listing] as PeriodBar;
  ctx.fillStyle = frame.theme.accentColor;
  ctx.font = frame.fonts.boldLabel;
  ctx.textAlign = 'center';
  ctx.fillText('上市', xOfDisplayIndex(listing, layout), Math.min(layout.priceHeight - 5, yOfPrice(bar.low, layout) + 20));
}

function drawVolumeAverages(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { geometry, series, theme } = frame;
  const { layout, bars } = geometry;
  if (layout.volumeHeight <= 0) return;
  let maxVolume = 1;
  for (let d = layout.start; d < visibleEnd(geometry); d += 1) maxVolume = Math.max(maxVolume, (bars[d] as PeriodBar).volume);
  const bottom = layout.volumeTop + layout.volumeHeight;
  const yOf = (v: number) => bottom - (v / maxVolume) * layout.volumeHeight;
  ctx.lineWidth = 1;
  ctx.strokeStyle = theme.volumeMa5Color;
  strokeSeries(ctx, frame, series.volumeMa5, yOf);
  ctx.strokeStyle = theme.volumeMa10Color;
  strokeSeries(ctx, frame, series.volumeMa10, yOf);
}

function drawSeparators(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { layout, panes } = frame.geometry;
  ctx.strokeStyle = frame.theme.borderColor;
  ctx.lineWidth = 1;
  horizontalLine(ctx, crisp(layout.priceHeight + 13, frame.pixelRatio), layout.plotWidth);
  if (frame.indicators.length === 0) return;
  for (const pane of panes) horizontalLine(ctx, crisp(pane.top - 8, frame.pixelRatio), layout.plotWidth);
}

function drawMovingAverages(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { geometry } = frame;
  frame.movingAverages.forEach((setting, i) => {
    const values: MovingAverageSeries | null | undefined = frame.series.movingAverages[i];
    if (!setting.visible || values === null || values === undefined) return;
    ctx.strokeStyle = setting.color;
    ctx.lineWidth = setting.period === 250 ? 1.3 : 1;
    strokeSeries(ctx, frame, values, (v) => yOfPrice(v, geometry.layout));
  });
}

function drawMacdPane(ctx: CanvasRenderingContext2D, frame: BaseFrame, pane: IndicatorPane): void {
  const { geometry, theme, series } = frame;
  const { layout } = geometry;
  const { dif, dea, histogram } = series.macd;
  const end = visibleEnd(geometry);
  let scale = 0.001;
  for (let d = layout.start; d < end; d += 1) {
    scale = Math.max(scale, Math.abs(dif[d] ?? 0), Math.abs(dea[d] ?? 0), Math.abs(histogram[d] ?? 0));
  }
  const zero = pane.top + pane.height / 2;
  const yOf = (v: number) => zero - (v / scale) * pane.height * 0.43;
  ctx.lineWidth = 1;
  ctx.strokeStyle = theme.gridColor;
  horizontalLine(ctx, zero, layout.plotWidth);
  // Each bar is the 1 px wide rectangle its butt-capped stroke would cover, filled on its own:
  // see the candles for why that beats one path of many lines.
  ctx.fillStyle = theme.macdUpColor;
  for (let d = layout.start; d < end; d += 1) {
    const value = histogram[d] ?? 0;
    if (value >= 0) ctx.fillRect(Math.round(xOfDisplayIndex(d, layout)), zero, 1, yOf(value) - zero);
  }
  ctx.fillStyle = theme.macdDownColor;
  for (let d = layout.start; d < end; d += 1) {
    const value = histogram[d] ?? 0;
    if (value < 0) ctx.fillRect(Math.round(xOfDisplayIndex(d, layout)), zero, 1, yOf(value) - zero);
  }
  ctx.strokeStyle = theme.macdDifColor;
  strokeSeries(ctx, frame, dif, yOf);
  ctx.strokeStyle = theme.macdDeaColor;
  strokeSeries(ctx, frame, dea, yOf);
}

function drawKdjPane(ctx: CanvasRenderingContext2D, frame: BaseFrame, pane: IndicatorPane): void {
  const { geometry, theme, series } = frame;
  const yOf = (v: number) => pane.top + pane.height - ((Math.max(-20, Math.min(120, v)) + 20) / 140) * pane.height;
  ctx.lineWidth = 1;
  ctx.strokeStyle = theme.gridColor;
  horizontalLine(ctx, yOf(20), geometry.layout.plotWidth);
  horizontalLine(ctx, yOf(80), geometry.layout.plotWidth);
  ctx.strokeStyle = theme.borderColor;
  horizontalLine(ctx, yOf(50), geometry.layout.plotWidth);
  ctx.strokeStyle = theme.kdjKColor;
  strokeSeries(ctx, frame, series.kdj.k, yOf);
  ctx.strokeStyle = theme.kdjDColor;
  strokeSeries(ctx, frame, series.kdj.d, yOf);
  ctx.strokeStyle = theme.kdjJColor;
  strokeSeries(ctx, frame, series.kdj.j, yOf);
}

/** Clip to the price pane for the drawings; both canvases use it. */
export function clipToPricePane(ctx: CanvasRenderingContext2D, geometry: ChartGeometry): void {
  ctx.beginPath();
  ctx.rect(0, 0, geometry.layout.plotWidth, geometry.layout.priceHeight);
  ctx.clip();
}

function drawAnnotations(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  clipToPricePane(ctx, frame.geometry);
  for (const annotation of frame.annotations) {
    paintAnnotation(ctx, annotation, frame.geometry, annotation.id === frame.selectedId, frame.theme.textColor);
  }
}

function isVisible(displayIndex: number, geometry: ChartGeometry): boolean {
  return displayIndex >= geometry.layout.start && displayIndex < visibleEnd(geometry);
}

function drawTrainingStart(ctx: CanvasRenderingContext2D, frame: MarkerFrame): void {
  const { geometry } = frame;
  const d = displayIndexOfSource(geometry.indexMap, frame.blindStartIndex);
  if (!isVisible(d, geometry)) return;
  const bar = geometry.bars[d] as PeriodBar;
  const x = xOfDisplayIndex(d, geometry.layout);
  const yHigh = yOfPrice(bar.high, geometry.layout);
  const top = Math.max(8, yHigh - 25);
  ctx.strokeStyle = frame.theme.accentColor;
  ctx.fillStyle = frame.theme.accentColor;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(x, yHigh - 3);
  ctx.lineTo(x, top);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(x, top);
  ctx.lineTo(x + 12, top + 4);
  ctx.lineTo(x, top + 9);
  ctx.closePath();
  ctx.fill();
}

function drawTradeMarkers(ctx: CanvasRenderingContext2D, frame: MarkerFrame): void {
  const { geometry, theme } = frame;
  for (const trade of frame.trades) {
    const d = displayIndexOfSource(geometry.indexMap, trade.barIndex);
    if (!isVisible(d, geometry)) continue;
    const bar = geometry.bars[d] as PeriodBar;
    const x = xOfDisplayIndex(d, geometry.layout);
    const buying = trade.action === 'BUY' || trade.action === 'COVER';
    const tip = buying ? yOfPrice(bar.low, geometry.layout) + 5 : yOfPrice(bar.high, geometry.layout) - 5;
    const base = buying ? tip + 11 : tip - 11;
    ctx.fillStyle = buying ? theme.upColor : theme.downColor;
    ctx.beginPath();
    ctx.moveTo(x, tip);
    ctx.lineTo(x - 5, base);
    ctx.lineTo(x + 5, base);
    ctx.closePath();
    ctx.fill();
  }
}

/** The average-price line of the open position: long first, and only inside the price scale. */
export function positionLine(
  position: ChartPosition,
  layout: Pick<ChartLayout, 'minPrice' | 'maxPrice'>,
): { price: number; color: string } | null {
  let line: { price: number; color: string };
  if (position.longQuantity > 0) line = { price: position.longAveragePrice, color: longPositionColor };
  else if (position.shortQuantity > 0) line = { price: position.shortAveragePrice, color: shortPositionColor };
  else return null;
  return line.price >= layout.minPrice && line.price <= layout.maxPrice ? line : null;
}

function drawPositionLine(ctx: CanvasRenderingContext2D, frame: MarkerFrame): void {
  const { layout } = frame.geometry;
  const line = positionLine(frame.position, layout);
  if (line === null) return;
  ctx.strokeStyle = line.color;
  ctx.lineWidth = 1;
  ctx.setLineDash([5, 4]);
  horizontalLine(ctx, yOfPrice(line.price, layout), layout.plotWidth);
}

function drawBlindAxis(ctx: CanvasRenderingContext2D, frame: MarkerFrame): void {
  if (!frame.hideDate) return;
  ctx.fillStyle = frame.theme.mutedTextColor;
  ctx.font = frame.fonts.boldLabel;
  ctx.textAlign = 'left';
  for (const label of blindAxisLabels(frame.geometry.layout, frame.geometry.bars, frame.blindStartIndex)) {
    ctx.fillText(label.text, label.x, label.y);
  }
}

/**
 * The cached layer under everything that changes with the pointer: background, grid, candles,
 * volume, averages, indicator panes and the stored drawings. With no display bar nothing is
 * drawn.
 */
export function drawBaseFrame(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { geometry } = frame;
  if (geometry.bars.length === 0) return;
  const r = frame.pixelRatio;
  withSavedContext(ctx, () => {
    // The whole backing store, which at a fractional ratio ends a part of a pixel past the
    // layout: the overlay copies the base with plain source-over, so every pixel must be opaque.
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = frame.theme.chartBackground;
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    ctx.setTransform(r, 0, 0, r, 0, 0);
    const steps: Array<(c: CanvasRenderingContext2D, f: BaseFrame) => void> = [
      drawPriceGrid,
      drawCandlesAndVolume,
      drawHighLow,
      drawListingMark,
      drawVolumeAverages,
      drawSeparators,
      drawMovingAverages,
    ];
    for (const step of steps) withSavedContext(ctx, () => step(ctx, frame));
    for (const pane of geometry.panes) {
      withSavedContext(ctx, () => (pane.name === 'MACD' ? drawMacdPane(ctx, frame, pane) : drawKdjPane(ctx, frame, pane)));
    }
    withSavedContext(ctx, () => drawAnnotations(ctx, frame));
  });
}

/**
 * The training start, the trade markers, the position line and the blind time labels, in CSS
 * pixels on a context already scaled by the pixel ratio. They lie over a dragged drawing and
 * the zoom box, so they are drawn with what moves, not kept with the base layer; they are few
 * and cheap, unlike the candles and series.
 */
export function drawMarkers(ctx: CanvasRenderingContext2D, frame: MarkerFrame): void {
  if (frame.geometry.bars.length === 0) return;
  for (const step of [drawTrainingStart, drawTradeMarkers, drawPositionLine, drawBlindAxis]) {
    withSavedContext(ctx, () => step(ctx, frame));
  }
}
