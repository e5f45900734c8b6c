import type { Annotation } from '../annotation-types';
import type { MovingAverageSetting } from '../chart-settings';
import type { ChartIndicatorValues, MovingAverageSeries } from '../indicators';
import type { ThemeSettings } from '../theme-settings';
import { paintAnnotation } from './annotation-painter';
import type { ChartFonts } from './chart-fonts';
import { xOfDisplayIndex, yOfPrice, type ChartGeometry } from './chart-geometry';
import type { ChartLayout, IndicatorPane } from './chart-layout';
import type { ChartPosition, ChartTrade, DisplayBar } from './chart-types';
import { formatPrice } from './format-price';
import { displayIndexOfSource } from './source-index-map';
import { blindAxisLabels } from './time-axis';

/** Everything the kept base layer shows; it changes with data, settings and view, never with the pointer. */
export interface BaseFrame {
  geometry: ChartGeometry;
  pixelRatio: number;
  series: ChartIndicatorValues;
  movingAverages: readonly MovingAverageSetting[];
  indicators: readonly string[];
  theme: ThemeSettings;
  fonts: ChartFonts;
  annotations: readonly Annotation[];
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

function strokeSeries(
  ctx: CanvasRenderingContext2D,
  geometry: ChartGeometry,
  values: readonly (number | null | undefined)[],
  yOf: (value: number) => number,
): void {
  const { layout } = geometry;
  ctx.beginPath();
  let drawing = false;
  for (let d = layout.start; d < visibleEnd(geometry); d += 1) {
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

function drawCandlesAndVolume(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { geometry, theme, pixelRatio: r } = frame;
  const { layout, bars } = geometry;
  const end = visibleEnd(geometry);
  const bodyWidth = Math.max(1, 0.64 * layout.candleWidth);
  const hollow = bodyWidth >= 3;
  let maxVolume = 1;
  for (let d = layout.start; d < end; d += 1) maxVolume = Math.max(maxVolume, (bars[d] as DisplayBar).volume);
  const volumeBottom = layout.volumeTop + layout.volumeHeight;
  const showVolume = layout.volumeHeight > 0;
  // Candles never overlap, so each kind of stroke or fill goes into one path per colour: a few
  // canvas calls per frame instead of several per bar.
  const rising = {
    wicks: new Path2D(),
    outlines: new Path2D(),
    insides: new Path2D(),
    bodies: new Path2D(),
    volumeLines: new Path2D(),
    volumeBodies: new Path2D(),
  };
  const falling = { wicks: new Path2D(), bodies: new Path2D(), volumeBodies: new Path2D() };
  for (let d = layout.start; d < end; d += 1) {
    const bar = bars[d] as DisplayBar;
    const up = bar.close >= bar.open;
    const x = xOfDisplayIndex(d, layout);
    const wickX = crisp(x, r);
    const yOpen = yOfPrice(bar.open, layout);
    const yClose = yOfPrice(bar.close, layout);
    const top = Math.min(yOpen, yClose);
    const bodyHeight = Math.max(1, Math.abs(yClose - yOpen));
    const left = x - bodyWidth / 2;
    const yHigh = yOfPrice(bar.high, layout);
    const yLow = yOfPrice(bar.low, layout);
    const volumeHeight = (bar.volume / maxVolume) * layout.volumeHeight;
    if (up && hollow) {
      rising.wicks.moveTo(wickX, yHigh);
      rising.wicks.lineTo(wickX, top);
      rising.wicks.moveTo(wickX, top + bodyHeight);
      rising.wicks.lineTo(wickX, yLow);
      rising.insides.rect(left + 1, top + 1, bodyWidth - 2, bodyHeight - 2);
      // The outline runs through pixel centres so its 1 px edges stay sharp.
      const outlineWidth = Math.max(1, Math.round((bodyWidth - 1) * r) / r);
      const outlineHeight = Math.max(1, Math.round(bodyHeight * r) / r);
      rising.outlines.rect(crisp(left, r), crisp(top, r), outlineWidth, outlineHeight);
      if (showVolume) {
        rising.volumeLines.rect(crisp(left, r), volumeBottom - volumeHeight, Math.max(1, bodyWidth - 1), volumeHeight);
      }
    } else {
      const target = up ? rising : falling;
      target.wicks.moveTo(wickX, yHigh);
      target.wicks.lineTo(wickX, yLow);
      target.bodies.rect(left, top, bodyWidth, bodyHeight);
      if (showVolume) target.volumeBodies.rect(left, volumeBottom - volumeHeight, bodyWidth, volumeHeight);
    }
  }
  ctx.lineWidth = 1;
  ctx.strokeStyle = theme.upColor;
  ctx.stroke(rising.wicks);
  ctx.fillStyle = theme.chartBackground;
  ctx.fill(rising.insides);
  ctx.stroke(rising.outlines);
  ctx.fillStyle = theme.upColor;
  ctx.fill(rising.bodies);
  ctx.strokeStyle = theme.downColor;
  ctx.stroke(falling.wicks);
  ctx.fillStyle = theme.downColor;
  ctx.fill(falling.bodies);
  if (!showVolume) return;
  ctx.globalAlpha = 0.88;
  ctx.strokeStyle = theme.volumeUpColor;
  ctx.stroke(rising.volumeLines);
  ctx.fillStyle = theme.volumeUpColor;
  ctx.fill(rising.volumeBodies);
  ctx.fillStyle = theme.volumeDownColor;
  ctx.fill(falling.volumeBodies);
}

function drawHighLow(ctx: CanvasRenderingContext2D, frame: BaseFrame): void {
  const { layout, bars } = frame.geometry;
  const end = visibleEnd(frame.geometry);
  let highIndex = layout.start;
  let lowIndex = layout.start;
  for (let d = layout.start; d < end; d += 1) {
    const bar = bars[d] as DisplayBar;
    if (bar.high > (bars[highIndex] as DisplayBar).high) highIndex = d;
    if (bar.low < (bars[lowIndex] as DisplayBar).low) lowIndex = d;
  }
  const high = (bars[highIndex] as DisplayBar).high;
  const low = (bars[lowIndex] as DisplayBar).low;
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
  const bar = bars[listing] as DisplayBar;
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
  for (let d = layout.start; d < visibleEnd(geometry); d += 1) maxVolume = Math.max(maxVolume, (bars[d] as DisplayBar).volume);
  const bottom = layout.volumeTop + layout.volumeHeight;
  const yOf = (v: number) => bottom - (v / maxVolume) * layout.volumeHeight;
  ctx.lineWidth = 1;
  ctx.strokeStyle = theme.volumeMa5Color;
  strokeSeries(ctx, geometry, series.volumeMa5, yOf);
  ctx.strokeStyle = theme.volumeMa10Color;
  strokeSeries(ctx, geometry, series.volumeMa10, yOf);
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
    strokeSeries(ctx, geometry, values, (v) => yOfPrice(v, geometry.layout));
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
  for (const positive of [true, false]) {
    ctx.strokeStyle = positive ? theme.macdUpColor : theme.macdDownColor;
    ctx.beginPath();
    for (let d = layout.start; d < end; d += 1) {
      const value = histogram[d] ?? 0;
      if (value >= 0 !== positive) continue;
      const x = Math.round(xOfDisplayIndex(d, layout)) + 0.5;
      ctx.moveTo(x, zero);
      ctx.lineTo(x, yOf(value));
    }
    ctx.stroke();
  }
  ctx.strokeStyle = theme.macdDifColor;
  strokeSeries(ctx, geometry, dif, yOf);
  ctx.strokeStyle = theme.macdDeaColor;
  strokeSeries(ctx, geometry, dea, yOf);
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
  strokeSeries(ctx, geometry, series.kdj.k, yOf);
  ctx.strokeStyle = theme.kdjDColor;
  strokeSeries(ctx, geometry, series.kdj.d, yOf);
  ctx.strokeStyle = theme.kdjJColor;
  strokeSeries(ctx, geometry, series.kdj.j, yOf);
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
  const bar = geometry.bars[d] as DisplayBar;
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
    const bar = geometry.bars[d] as DisplayBar;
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
  const { layout } = geometry;
  const r = frame.pixelRatio;
  withSavedContext(ctx, () => {
    ctx.setTransform(r, 0, 0, r, 0, 0);
    ctx.fillStyle = frame.theme.chartBackground;
    ctx.fillRect(0, 0, layout.width, layout.height);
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
