// The drawing helpers every renderer of the K-line canvas shares: the surface a frame is drawn
// onto, saved context state, crisp 1 px lines, series lines, clips and placed labels.

import type { ChartFonts } from './chart-fonts';
import type { ChartFrame } from '../model/chart-frame';
import { xOfDisplayIndex, type ChartGeometry } from '../model/chart-geometry';
import type { MeasureText, PlacedLabel } from '../model/label-placement';
import { hairlineOffsets, SeriesRibbon } from './series-ribbon';
import { TextSizes } from './text-sizes';

/** What a frame is drawn onto: the device pixel ratio and the fonts at the window's width. */
export interface Surface {
  pixelRatio: number;
  fonts: ChartFonts;
}

/** The canvas default, which the renderers never change. */
const miterLimit = 10;
/**
 * A hairline's width in device pixels: Skia draws a stroke as a hairline only while its device
 * width is at most one pixel in single precision, which one pixel over a fractional ratio can
 * miss by a rounding; the lost coverage is invisible.
 */
const hairlineWidth = 0.999;

/** Runs a drawing step with the context state restored afterwards, also when it throws. */
export function withSavedContext(ctx: CanvasRenderingContext2D, draw: () => void): void {
  ctx.save();
  try {
    draw();
  } finally {
    ctx.restore();
  }
}

/** The centre of the device pixel that holds `value`, so 1 px lines land on one pixel column. */
export function crisp(value: number, ratio: number): number {
  return (Math.floor(value * ratio) + 0.5) / ratio;
}

export function visibleEnd(geometry: ChartGeometry): number {
  return Math.min(geometry.layout.end, geometry.bars.length);
}

/**
 * Per-bar candle geometry in CSS pixels, kept between frames so a redraw allocates nothing. The
 * candle renderer reads it once per kind of shape.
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
  textSizes: TextSizes;
}

export function createPainterScratch(): PainterScratch {
  return { candles: new CandleScratch(), ribbon: new SeriesRibbon(), textSizes: new TextSizes() };
}

/** One drawing pass: the context, the frame and what the pass may reuse. */
export interface Pass {
  ctx: CanvasRenderingContext2D;
  frame: ChartFrame;
  surface: Surface;
  scratch: PainterScratch;
}

export function horizontalLine(ctx: CanvasRenderingContext2D, y: number, width: number): void {
  ctx.beginPath();
  ctx.moveTo(0, y);
  ctx.lineTo(width, y);
  ctx.stroke();
}

/** Texts where the label placement put them, in the current fill style and font. */
export function drawLabels(ctx: CanvasRenderingContext2D, labels: readonly PlacedLabel[]): void {
  for (const label of labels) {
    ctx.textAlign = label.align;
    ctx.fillText(label.text, label.x, label.y);
  }
}

/**
 * Measures texts in `font`, on this context where the pass has not measured them before (which
 * may leave the context in that font).
 */
export function textMeasure({ ctx, scratch }: Pass, font: string, fontSize: number): MeasureText {
  return (text) => scratch.textSizes.measure(ctx, font, fontSize, text);
}

/** Clip to the price pane, where the drawings live. */
export function clipToPricePane(ctx: CanvasRenderingContext2D, geometry: ChartGeometry): void {
  ctx.beginPath();
  ctx.rect(0, 0, geometry.layout.plotWidth, geometry.layout.priceHeight);
  ctx.clip();
}

/**
 * One line in the current stroke style and width. A line wider than a device pixel is stroked as
 * a bundle of hairlines across its width (see `SeriesRibbon`), where that matches the stroke;
 * otherwise, and for the thinner lines that Skia draws as cheap hairlines anyway, the line is
 * stroked as it is. A NaN or missing value breaks the line.
 */
export function strokeSeries(
  pass: Pass,
  values: ArrayLike<number | null | undefined>,
  yOf: (value: number) => number,
): void {
  const { ctx, frame, scratch } = pass;
  const { geometry } = frame;
  const { layout } = geometry;
  const { ribbon } = scratch;
  const end = visibleEnd(geometry);
  const ratio = pass.surface.pixelRatio;
  const lineWidth = ctx.lineWidth;
  const offsets = hairlineOffsetsOf(lineWidth * ratio);
  ctx.beginPath();
  let bundled = offsets.length > 0;
  ribbon.clear();
  for (let d = layout.start; bundled && d <= end; d += 1) {
    const value = d < end ? values[d] : null;
    if (value !== null && value !== undefined && !Number.isNaN(value)) {
      ribbon.push(xOfDisplayIndex(d, layout), yOf(value));
      continue;
    }
    if (!ribbon.build(miterLimit)) bundled = false;
    else for (const offset of offsets) ribbon.traceOffset(ctx, offset / ratio);
    ribbon.clear();
  }
  if (bundled) {
    ctx.lineWidth = hairlineWidth / ratio;
    ctx.stroke();
    ctx.lineWidth = lineWidth;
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

const offsetsByWidth = new Map<number, readonly number[]>();

function hairlineOffsetsOf(deviceWidth: number): readonly number[] {
  let offsets = offsetsByWidth.get(deviceWidth);
  if (offsets === undefined) {
    offsets = hairlineOffsets(deviceWidth);
    // A handful of widths occur (line widths times pixel ratios): the map stays small.
    if (offsetsByWidth.size < 64) offsetsByWidth.set(deviceWidth, offsets);
  }
  return offsets;
}
