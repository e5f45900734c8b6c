import { paintAnnotation } from './annotation-painter';
import type { ChartFonts } from './chart-fonts';
import type { ChartFrame } from '../model/chart-frame';
import { xOfDisplayIndex, yOfPrice, type ChartGeometry } from '../model/chart-geometry';
import type { ChartLayout } from '../model/chart-layout';
import {
  candleBodyShare,
  extremeEdge,
  extremeLeader,
  extremeLeaderGap,
  flagHeight,
  flagMinTop,
  flagPoleGap,
  flagPoleHeight,
  flagTipDrop,
  flagWidth,
  highTextOffsetX,
  highTextOffsetY,
  highTextTop,
  indicatorSeparatorOffset,
  kdjGuides,
  listingMarkBottom,
  listingMarkOffset,
  lowTextBottom,
  lowTextOffsetX,
  lowTextOffsetY,
  lowTextRight,
  minHollowBodyWidth,
  priceGridLines,
  priceLabelBaseline,
  priceLabelInset,
  priceSeparatorOffset,
  tradeMarkerGap,
  tradeMarkerHeight,
  tradeMarkerWidth,
} from '../model/chart-metrics';
import { yOfKdj, yOfMacd, yOfVolume, type KdjScale, type MacdScale } from '../model/chart-scales';
import type { ChartPosition } from '../model/chart-types';
import { formatPrice } from '../model/format-price';
import { SeriesRibbon } from './series-ribbon';
import { displayIndexOfSource } from '../model/source-index-map';
import { blindAxisLabels } from '../model/time-axis';

/** What a frame is drawn onto: the device pixel ratio and the fonts at the window's width. */
export interface Surface {
  pixelRatio: number;
  fonts: ChartFonts;
}

const longPositionColor = '#ffb35d';
const shortPositionColor = '#60e3bd';
/** The canvas default, which this renderer never changes. */
const miterLimit = 10;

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

/**
 * Per-bar candle geometry in CSS pixels, kept between frames so a redraw allocates nothing. The
 * passes below read it once per kind of shape.
 */
export class CandleScratch {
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

/** The buffers one chart's frames reuse; each chart has its own. */
export interface PainterScratch {
  candles: CandleScratch;
  ribbon: SeriesRibbon;
}

export function createPainterScratch(): PainterScratch {
  return { candles: new CandleScratch(), ribbon: new SeriesRibbon() };
}

interface Pass {
  ctx: CanvasRenderingContext2D;
  frame: ChartFrame;
  surface: Surface;
  scratch: PainterScratch;
}

/**
 * One line in the current stroke style and width. Lines wider than a device pixel are filled as
 * their outline polygon, run by run, where that paints exactly what the stroke would (see
 * `SeriesRibbon`); otherwise, and for the thinner lines that Skia draws as cheap hairlines, the
 * whole line is stroked. A NaN or missing value breaks the line.
 */
function strokeSeries(pass: Pass, values: ArrayLike<number | null | undefined>, yOf: (value: number) => number): void {
  const { ctx, frame, scratch } = pass;
  const { geometry } = frame;
  const { layout } = geometry;
  const { ribbon } = scratch;
  const end = visibleEnd(geometry);
  const lineWidth = ctx.lineWidth;
  ctx.beginPath();
  let filled = lineWidth * pass.surface.pixelRatio > 1;
  ribbon.clear();
  for (let d = layout.start; filled && d <= end; d += 1) {
    const value = d < end ? values[d] : null;
    if (value !== null && value !== undefined && !Number.isNaN(value)) {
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
    if (value === null || value === undefined || Number.isNaN(value)) {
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

function drawPriceGrid({ ctx, frame, surface }: Pass): void {
  const { layout } = frame.geometry;
  ctx.strokeStyle = frame.theme.gridColor;
  ctx.lineWidth = 1;
  ctx.fillStyle = frame.theme.mutedTextColor;
  ctx.font = surface.fonts.base;
  ctx.textAlign = 'left';
  for (let k = 0; k <= priceGridLines; k += 1) {
    const y = (layout.priceHeight * k) / priceGridLines;
    horizontalLine(ctx, crisp(y, surface.pixelRatio), layout.plotWidth);
    const price = layout.maxPrice - ((layout.maxPrice - layout.minPrice) * k) / priceGridLines;
    ctx.fillText(formatPrice(price), layout.plotWidth + priceLabelInset, y + priceLabelBaseline);
  }
}

/**
 * Every shape here is an axis-aligned rectangle drawn with its own `fillRect`/`strokeRect`.
 * Skia's software rasteriser has fast paths for single rectangles, while one big path of many
 * rectangles or vertical lines goes through the general scan converter, whose cost grows with the
 * number of shapes sharing each row: at pixel ratio 2 that made the candles several times
 * dearer. A 1 px wick is the rectangle a butt-capped 1 px stroke covers. Shapes keep the
 * stacking of the colour passes (all rising wicks, hollow insides, outlines, bodies, then the
 * falling ones), which matters where bars touch when zoomed far out.
 */
function drawCandlesAndVolume({ ctx, frame, surface, scratch }: Pass): void {
  const { geometry, theme, scales } = frame;
  const r = surface.pixelRatio;
  const { layout, bars } = geometry;
  const start = layout.start;
  const end = visibleEnd(geometry);
  const count = Math.max(0, end - start);
  const bodyWidth = Math.max(1, candleBodyShare * layout.candleWidth);
  const half = bodyWidth / 2;
  const hollow = bodyWidth >= minHollowBodyWidth;
  // The outline runs through pixel centres so its 1 px edges stay sharp.
  const outlineWidth = Math.max(1, Math.round((bodyWidth - 1) * r) / r);
  const volumeLineWidth = Math.max(1, bodyWidth - 1);
  const volume = scales.volume;
  const { candles } = scratch;
  candles.reserve(count);
  const { x, top, bodyHeight, high, low, volumeHeight, up } = candles;
  for (let i = 0; i < count; i += 1) {
    const d = start + i;
    const open = bars.open[d] as number;
    const close = bars.close[d] as number;
    const yOpen = yOfPrice(open, layout);
    const yClose = yOfPrice(close, layout);
    x[i] = xOfDisplayIndex(d, layout);
    top[i] = Math.min(yOpen, yClose);
    bodyHeight[i] = Math.max(1, Math.abs(yClose - yOpen));
    high[i] = yOfPrice(bars.high[d] as number, layout);
    low[i] = yOfPrice(bars.low[d] as number, layout);
    volumeHeight[i] = volume === null ? 0 : volume.bottom - yOfVolume(bars.volume[d] as number, volume);
    up[i] = close >= open ? 1 : 0;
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
  if (volume === null) return;
  const volumeBottom = volume.bottom;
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

function drawHighLow({ ctx, frame, surface }: Pass): void {
  const { layout, bars } = frame.geometry;
  const end = visibleEnd(frame.geometry);
  let highIndex = layout.start;
  let lowIndex = layout.start;
  for (let d = layout.start; d < end; d += 1) {
    if ((bars.high[d] as number) > (bars.high[highIndex] as number)) highIndex = d;
    if ((bars.low[d] as number) < (bars.low[lowIndex] as number)) lowIndex = d;
  }
  const high = bars.high[highIndex] as number;
  const low = bars.low[lowIndex] as number;
  ctx.strokeStyle = frame.theme.textColor;
  ctx.fillStyle = frame.theme.textColor;
  ctx.lineWidth = 1;
  ctx.font = surface.fonts.boldLabel;
  ctx.textAlign = 'left';
  const xHigh = xOfDisplayIndex(highIndex, layout);
  const yHigh = yOfPrice(high, layout);
  ctx.beginPath();
  ctx.moveTo(xHigh, yHigh - extremeLeaderGap);
  ctx.lineTo(Math.max(extremeEdge, xHigh - extremeLeader), yHigh - extremeLeaderGap);
  ctx.stroke();
  ctx.fillText(formatPrice(high), Math.max(extremeEdge, xHigh - highTextOffsetX), Math.max(highTextTop, yHigh - highTextOffsetY));
  const xLow = xOfDisplayIndex(lowIndex, layout);
  const yLow = yOfPrice(low, layout);
  ctx.beginPath();
  ctx.moveTo(xLow, yLow + extremeLeaderGap);
  ctx.lineTo(Math.min(layout.plotWidth - extremeEdge, xLow + extremeLeader), yLow + extremeLeaderGap);
  ctx.stroke();
  ctx.fillText(
    formatPrice(low),
    Math.min(layout.plotWidth - lowTextRight, xLow + lowTextOffsetX),
    Math.min(layout.priceHeight - lowTextBottom, yLow + lowTextOffsetY),
  );
}

function drawListingMark({ ctx, frame, surface }: Pass): void {
  const { layout, bars } = frame.geometry;
  // Display bars ascend, so only the first can start at source index 0.
  const listing = bars.length > 0 && bars.sourceStart[0] === 0 ? 0 : -1;
  if (listing < layout.start || listing >= visibleEnd(frame.geometry)) return;
  ctx.fillStyle = frame.theme.accentColor;
  ctx.font = surface.fonts.boldLabel;
  ctx.textAlign = 'center';
  ctx.fillText(
    '上市',
    xOfDisplayIndex(listing, layout),
    Math.min(layout.priceHeight - listingMarkBottom, yOfPrice(bars.low[listing] as number, layout) + listingMarkOffset),
  );
}

function drawVolumeAverages(pass: Pass): void {
  const { ctx, frame } = pass;
  const { scales, values, theme } = frame;
  const volume = scales.volume;
  if (volume === null) return;
  const yOf = (v: number) => yOfVolume(v, volume);
  ctx.lineWidth = 1;
  ctx.strokeStyle = theme.volumeMa5Color;
  strokeSeries(pass, values.volumeMa5, yOf);
  ctx.strokeStyle = theme.volumeMa10Color;
  strokeSeries(pass, values.volumeMa10, yOf);
}

function drawSeparators({ ctx, frame, surface }: Pass): void {
  const { layout, panes } = frame.geometry;
  ctx.strokeStyle = frame.theme.borderColor;
  ctx.lineWidth = 1;
  horizontalLine(ctx, crisp(layout.priceHeight + priceSeparatorOffset, surface.pixelRatio), layout.plotWidth);
  if (frame.indicators.length === 0) return;
  for (const pane of panes) {
    horizontalLine(ctx, crisp(pane.top - indicatorSeparatorOffset, surface.pixelRatio), layout.plotWidth);
  }
}

function drawMovingAverages(pass: Pass): void {
  const { ctx, frame } = pass;
  const { layout } = frame.geometry;
  frame.movingAverages.forEach((setting, i) => {
    const values = frame.values.movingAverages[i];
    if (!setting.visible || values === null || values === undefined) return;
    ctx.strokeStyle = setting.color;
    ctx.lineWidth = setting.period === 250 ? 1.3 : 1;
    strokeSeries(pass, values, (v) => yOfPrice(v, layout));
  });
}

function drawMacdPane(pass: Pass, scale: MacdScale): void {
  const { ctx, frame } = pass;
  const { geometry, theme, values } = frame;
  if (values.macd === null) return;
  const { layout } = geometry;
  const { dif, dea, histogram } = values.macd;
  const end = visibleEnd(geometry);
  const zero = scale.zero;
  const yOf = (v: number) => yOfMacd(v, scale);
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
  strokeSeries(pass, dif, yOf);
  ctx.strokeStyle = theme.macdDeaColor;
  strokeSeries(pass, dea, yOf);
}

function drawKdjPane(pass: Pass, scale: KdjScale): void {
  const { ctx, frame } = pass;
  const { geometry, theme, values } = frame;
  if (values.kdj === null) return;
  const yOf = (v: number) => yOfKdj(v, scale);
  const width = geometry.layout.plotWidth;
  ctx.lineWidth = 1;
  ctx.strokeStyle = theme.gridColor;
  horizontalLine(ctx, yOf(kdjGuides.low), width);
  horizontalLine(ctx, yOf(kdjGuides.high), width);
  ctx.strokeStyle = theme.borderColor;
  horizontalLine(ctx, yOf(kdjGuides.middle), width);
  ctx.strokeStyle = theme.kdjKColor;
  strokeSeries(pass, values.kdj.k, yOf);
  ctx.strokeStyle = theme.kdjDColor;
  strokeSeries(pass, values.kdj.d, yOf);
  ctx.strokeStyle = theme.kdjJColor;
  strokeSeries(pass, values.kdj.j, yOf);
}

/** Clip to the price pane for the drawings; both canvases use it. */
export function clipToPricePane(ctx: CanvasRenderingContext2D, geometry: ChartGeometry): void {
  ctx.beginPath();
  ctx.rect(0, 0, geometry.layout.plotWidth, geometry.layout.priceHeight);
  ctx.clip();
}

function drawAnnotations({ ctx, frame }: Pass): void {
  clipToPricePane(ctx, frame.geometry);
  for (const annotation of frame.annotations) {
    paintAnnotation(ctx, annotation, frame.geometry, annotation.id === frame.selectedId, frame.theme.textColor);
  }
}

function isVisible(displayIndex: number, geometry: ChartGeometry): boolean {
  return displayIndex >= geometry.layout.start && displayIndex < visibleEnd(geometry);
}

function drawTrainingStart({ ctx, frame }: Pass): void {
  const { geometry } = frame;
  const d = displayIndexOfSource(geometry.indexMap, frame.blindStartIndex);
  if (!isVisible(d, geometry)) return;
  const x = xOfDisplayIndex(d, geometry.layout);
  const yHigh = yOfPrice(geometry.bars.high[d] as number, geometry.layout);
  const top = Math.max(flagMinTop, yHigh - flagPoleHeight);
  ctx.strokeStyle = frame.theme.accentColor;
  ctx.fillStyle = frame.theme.accentColor;
  ctx.lineWidth = 1;
  ctx.beginPath();
  ctx.moveTo(x, yHigh - flagPoleGap);
  ctx.lineTo(x, top);
  ctx.stroke();
  ctx.beginPath();
  ctx.moveTo(x, top);
  ctx.lineTo(x + flagWidth, top + flagTipDrop);
  ctx.lineTo(x, top + flagHeight);
  ctx.closePath();
  ctx.fill();
}

function drawTradeMarkers({ ctx, frame }: Pass): void {
  const { geometry, theme } = frame;
  const halfWidth = tradeMarkerWidth / 2;
  for (const trade of frame.trades) {
    const d = displayIndexOfSource(geometry.indexMap, trade.barIndex);
    if (!isVisible(d, geometry)) continue;
    const x = xOfDisplayIndex(d, geometry.layout);
    const buying = trade.action === 'BUY' || trade.action === 'COVER';
    const tip = buying
      ? yOfPrice(geometry.bars.low[d] as number, geometry.layout) + tradeMarkerGap
      : yOfPrice(geometry.bars.high[d] as number, geometry.layout) - tradeMarkerGap;
    const base = buying ? tip + tradeMarkerHeight : tip - tradeMarkerHeight;
    ctx.fillStyle = buying ? theme.upColor : theme.downColor;
    ctx.beginPath();
    ctx.moveTo(x, tip);
    ctx.lineTo(x - halfWidth, base);
    ctx.lineTo(x + halfWidth, base);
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

function drawPositionLine({ ctx, frame }: Pass): void {
  const { layout } = frame.geometry;
  const line = positionLine(frame.position, layout);
  if (line === null) return;
  ctx.strokeStyle = line.color;
  ctx.lineWidth = 1;
  ctx.setLineDash([5, 4]);
  horizontalLine(ctx, yOfPrice(line.price, layout), layout.plotWidth);
}

function drawBlindAxis({ ctx, frame, surface }: Pass): void {
  if (!frame.hideDate) return;
  ctx.fillStyle = frame.theme.mutedTextColor;
  ctx.font = surface.fonts.boldLabel;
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
export function drawBaseLayer(ctx: CanvasRenderingContext2D, frame: ChartFrame, surface: Surface, scratch: PainterScratch): void {
  const { geometry, scales } = frame;
  if (geometry.bars.length === 0) return;
  const r = surface.pixelRatio;
  const pass: Pass = { ctx, frame, surface, scratch };
  withSavedContext(ctx, () => {
    // The whole backing store, which at a fractional ratio ends a part of a pixel past the
    // layout: the overlay copies the base with plain source-over, so every pixel must be opaque.
    ctx.setTransform(1, 0, 0, 1, 0, 0);
    ctx.fillStyle = frame.theme.chartBackground;
    ctx.fillRect(0, 0, ctx.canvas.width, ctx.canvas.height);
    ctx.setTransform(r, 0, 0, r, 0, 0);
    const steps: Array<(p: Pass) => void> = [
      drawPriceGrid,
      drawCandlesAndVolume,
      drawHighLow,
      drawListingMark,
      drawVolumeAverages,
      drawSeparators,
      drawMovingAverages,
    ];
    for (const step of steps) withSavedContext(ctx, () => step(pass));
    const { macd, kdj } = scales;
    if (macd !== null) withSavedContext(ctx, () => drawMacdPane(pass, macd));
    if (kdj !== null) withSavedContext(ctx, () => drawKdjPane(pass, kdj));
    withSavedContext(ctx, () => drawAnnotations(pass));
  });
}

/**
 * The training start, the trade markers, the position line and the blind time labels, in CSS
 * pixels on a context already scaled by the pixel ratio. They lie over a dragged drawing and
 * the zoom box, so they are drawn with what moves, not kept with the base layer; they are few
 * and cheap, unlike the candles and series.
 */
export function drawMarkers(ctx: CanvasRenderingContext2D, frame: ChartFrame, surface: Surface, scratch: PainterScratch): void {
  if (frame.geometry.bars.length === 0) return;
  const pass: Pass = { ctx, frame, surface, scratch };
  for (const step of [drawTrainingStart, drawTradeMarkers, drawPositionLine, drawBlindAxis]) {
    withSavedContext(ctx, () => step(pass));
  }
}
