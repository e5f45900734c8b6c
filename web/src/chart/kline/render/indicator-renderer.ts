// The MACD and KDJ panes under the volume pane.

import { xOfDisplayIndex } from '../model/chart-geometry';
import { kdjGuides } from '../model/chart-metrics';
import { yOfKdj, yOfMacd, type KdjScale, type MacdScale } from '../model/chart-scales';
import { horizontalLine, strokeSeries, visibleEnd, withSavedContext, type Pass } from './draw-kit';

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
    if (value >= 0)
      ctx.fillRect(Math.round(xOfDisplayIndex(d, layout)), zero, 1, yOf(value) - zero);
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

/** MACD above KDJ, each only while its pane is shown. */
export function drawIndicatorPanes(pass: Pass): void {
  const { macd, kdj } = pass.frame.scales;
  if (macd !== null) withSavedContext(pass.ctx, () => drawMacdPane(pass, macd));
  if (kdj !== null) withSavedContext(pass.ctx, () => drawKdjPane(pass, kdj));
}
