// The price and volume panes: the price grid and its labels, candles and volume bars, the high and
// low of the view, the listing mark, the volume averages, the separators and the moving averages.

import { xOfDisplayIndex, yOfPrice } from '../model/chart-geometry';
import {
  candleBodyShare,
  indicatorSeparatorOffset,
  minHollowBodyWidth,
  priceSeparatorOffset,
} from '../model/chart-metrics';
import { yOfVolume } from '../model/chart-scales';
import { pricePaneLabels, priceGrid } from '../model/label-placement';
import { markerBoxes } from '../model/marker-geometry';
import {
  crisp,
  drawLabels,
  horizontalLine,
  strokeSeries,
  textMeasure,
  visibleEnd,
  withSavedContext,
  type Pass,
} from './draw-kit';

function drawPriceGrid(pass: Pass): void {
  const { ctx, frame, surface } = pass;
  const { layout } = frame.geometry;
  const lines = priceGrid(layout, textMeasure(pass, surface.fonts.base, surface.fonts.baseSize));
  ctx.strokeStyle = frame.theme.gridColor;
  ctx.lineWidth = 1;
  ctx.fillStyle = frame.theme.mutedTextColor;
  ctx.font = surface.fonts.base;
  for (const line of lines)
    horizontalLine(ctx, crisp(line.y, surface.pixelRatio), layout.plotWidth);
  drawLabels(
    ctx,
    lines.flatMap((line) => (line.label === null ? [] : [line.label])),
  );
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
    volumeHeight[i] =
      volume === null ? 0 : volume.bottom - yOfVolume(bars.volume[d] as number, volume);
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
      ctx.fillRect(
        (x[i] as number) - half + 1,
        (top[i] as number) + 1,
        bodyWidth - 2,
        (bodyHeight[i] as number) - 2,
      );
    }
    ctx.strokeStyle = theme.upColor;
    for (let i = 0; i < count; i += 1) {
      if (up[i] !== 1) continue;
      const outlineHeight = Math.max(1, Math.round((bodyHeight[i] as number) * r) / r);
      ctx.strokeRect(
        crisp((x[i] as number) - half, r),
        crisp(top[i] as number, r),
        outlineWidth,
        outlineHeight,
      );
    }
  } else {
    ctx.fillStyle = theme.upColor;
    for (let i = 0; i < count; i += 1) {
      if (up[i] === 1)
        ctx.fillRect((x[i] as number) - half, top[i] as number, bodyWidth, bodyHeight[i] as number);
    }
  }
  ctx.fillStyle = theme.downColor;
  for (let i = 0; i < count; i += 1) {
    if (up[i] !== 1)
      ctx.fillRect(wickLeft(i), high[i] as number, 1, (low[i] as number) - (high[i] as number));
  }
  for (let i = 0; i < count; i += 1) {
    if (up[i] !== 1)
      ctx.fillRect((x[i] as number) - half, top[i] as number, bodyWidth, bodyHeight[i] as number);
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

/** The high and low of the view with their leaders, and the listing mark, where the placement puts them. */
function drawPricePaneLabels(pass: Pass): void {
  const { ctx, frame, surface } = pass;
  const { geometry, theme } = frame;
  const obstacles = {
    legends: frame.legendBoxes,
    markers: markerBoxes(geometry, frame.trades, frame.blindStartIndex),
  };
  const labels = pricePaneLabels(
    geometry.layout,
    geometry.bars,
    obstacles,
    textMeasure(pass, surface.fonts.boldLabel, surface.fonts.baseSize),
  );
  ctx.strokeStyle = theme.textColor;
  ctx.fillStyle = theme.textColor;
  ctx.lineWidth = 1;
  ctx.font = surface.fonts.boldLabel;
  for (const mark of [labels.high, labels.low]) {
    if (mark === null) continue;
    ctx.beginPath();
    ctx.moveTo(mark.from.x, mark.from.y);
    ctx.lineTo(mark.to.x, mark.to.y);
    ctx.stroke();
    drawLabels(ctx, [mark.label]);
  }
  if (labels.listing === null) return;
  ctx.fillStyle = theme.accentColor;
  drawLabels(ctx, [labels.listing]);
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
  horizontalLine(
    ctx,
    crisp(layout.priceHeight + priceSeparatorOffset, surface.pixelRatio),
    layout.plotWidth,
  );
  if (frame.indicators.length === 0) return;
  for (const pane of panes) {
    horizontalLine(
      ctx,
      crisp(pane.top - indicatorSeparatorOffset, surface.pixelRatio),
      layout.plotWidth,
    );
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

/** The price and volume panes, in drawing order, each step with its own saved context. */
export function drawPriceAndVolume(pass: Pass): void {
  for (const step of [
    drawPriceGrid,
    drawCandlesAndVolume,
    drawPricePaneLabels,
    drawVolumeAverages,
    drawSeparators,
    drawMovingAverages,
  ]) {
    withSavedContext(pass.ctx, () => step(pass));
  }
}
