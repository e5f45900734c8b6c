// Geometry shared by the intraday screen's SVG panels. Every drawing is a 1140-unit-wide box
// stretched to its panel; the plot runs from x = 10 to x = 1130, and a whole trading day's minute
// slots are spread over it, so the lines grow from left to right as the replay advances.

export const panelViewWidth = 1140;
export const panelPlotLeft = 10;
export const panelPlotWidth = 1120;
export const panelPlotRight = panelPlotLeft + panelPlotWidth;
/** Right-aligned axis texts end here. */
export const panelAxisTextX = 1128;

/** Fixed colours of the time-share chart, not part of the theme. */
export const priceLineColor = '#ffffff';
export const averagePriceLineColor = '#f4c542';
export const priceAreaColor = '#2898ff18';

/** The price panel's crosshair, as the panel reports it and the screen keeps it. */
export interface CrosshairPosition {
  /** 0 at the plot's left edge to 1 at its right edge. */
  xRatio: number;
  /** 0 at the price plot's top to 1 at its bottom. */
  yRatio: number;
  /** The price at that height when the position was taken. */
  price: number;
}

/** x of slot i within the plot, from its left edge: the first minute at 0, the day's last at `width`. */
export function slotOffset(index: number, totalSlots: number, width = panelPlotWidth): number {
  return (index / Math.max(1, totalSlots - 1)) * width;
}

/** Absolute x of slot i in the drawing. */
export function slotX(index: number, totalSlots: number): number {
  return panelPlotLeft + slotOffset(index, totalSlots);
}

const plainDecimal = new Intl.NumberFormat('en-US', {
  useGrouping: false,
  maximumFractionDigits: 20,
});

/**
 * A number as a plain decimal, at full precision: the shortest form that reads back as the same
 * number, except that exponent notation (which JavaScript uses below 1e-6, where floating-point
 * residues such as 2.8e-14 land) is written out in digits.
 */
export function svgNumber(value: number): string {
  if (value === 0) return '0';
  const text = String(value);
  if (!text.includes('e')) return text;
  const digits = plainDecimal.format(value);
  return digits === '-0' ? '0' : digits;
}

/** One point of a line as "x,y", or null for a value the line skips. */
function pointText(
  value: number | null | undefined,
  index: number,
  totalSlots: number,
  width: number,
  height: number,
  min: number,
  span: number,
): string | null {
  if (value === null || value === undefined || !Number.isFinite(value)) return null;
  return `${svgNumber(slotOffset(index, totalSlots, width))},${svgNumber(height - ((value - min) / span) * height)}`;
}

/**
 * The point list of a line, relative to its plot's top-left corner. Null (and non-finite) values
 * are skipped, so the line joins across them.
 */
export function polylinePoints(
  values: readonly (number | null)[],
  totalSlots: number,
  width: number,
  height: number,
  min: number,
  max: number,
): string {
  const span = Math.max(0.000001, max - min);
  const points: string[] = [];
  values.forEach((value, i) => {
    const text = pointText(value, i, totalSlots, width, height, min, span);
    if (text !== null) points.push(text);
  });
  return points.join(' ');
}

export interface ValueScale {
  bottom: number;
  top: number;
  /** y in the drawing of a value. */
  y: (value: number) => number;
}

function extremes(lists: readonly (readonly number[])[]): { smallest: number; largest: number } {
  let smallest = Number.POSITIVE_INFINITY;
  let largest = Number.NEGATIVE_INFINITY;
  for (const list of lists) {
    for (const value of list) {
      if (!Number.isFinite(value)) continue;
      if (value < smallest) smallest = value;
      if (value > largest) largest = value;
    }
  }
  return { smallest, largest };
}

/** A plot's extent in its drawing, top to bottom. */
export interface PlotSpan {
  top: number;
  bottom: number;
}

/** The MACD plot: 34 to 118, unless the caption reaches below 34. */
export const macdPlot: PlotSpan = { top: 34, bottom: 118 };
/** The KDJ plot: 34 to 104, unless the caption reaches below 34. */
export const kdjPlot: PlotSpan = { top: 34, bottom: 104 };

/** MACD over its plot; always includes 0. */
export function macdScale(
  lists: readonly (readonly number[])[],
  plot: PlotSpan = macdPlot,
): ValueScale {
  const { smallest, largest } = extremes(lists);
  const lo = Math.min(0, smallest);
  const hi = Math.max(0.0001, largest);
  const pad = Math.max(0.0001, 0.08 * (hi - lo));
  const bottom = lo - pad;
  const top = hi + pad;
  const range = Math.max(0.0001, top - bottom);
  const height = plot.bottom - plot.top;
  return { bottom, top, y: (value) => plot.bottom - ((value - bottom) / range) * height };
}

/** KDJ over its plot; always includes 0 to 100. */
export function kdjScale(
  lists: readonly (readonly number[])[],
  plot: PlotSpan = kdjPlot,
): ValueScale {
  const { smallest, largest } = extremes(lists);
  const lo = Math.min(0, smallest);
  const hi = Math.max(100, largest);
  const pad = Math.max(3, 0.06 * (hi - lo));
  const bottom = lo - pad;
  const top = hi + pad;
  const height = plot.bottom - plot.top;
  return { bottom, top, y: (value) => plot.bottom - ((value - bottom) / (top - bottom)) * height };
}

export const pricePlotTop = 42;
export const pricePlotHeight = 282;
export const pricePlotBottom = pricePlotTop + pricePlotHeight;

export interface PriceScale extends ValueScale {
  range: number;
}

/**
 * The time-share price scale: symmetric about the previous close, growing in steps as the day
 * moves away from it, never beyond the day's price limits.
 */
export function priceScale(
  values: readonly number[],
  previousClose: number,
  lowerLimitPrice: number,
  upperLimitPrice: number,
): PriceScale {
  const divisor = Math.max(0.001, previousClose);
  let largestDeviation = 0;
  for (const value of values) {
    if (!Number.isFinite(value)) continue;
    largestDeviation = Math.max(largestDeviation, Math.abs(value / divisor - 1));
  }
  const dev = Math.max(0.0025, largestDeviation) * 1.14;
  const step =
    dev <= 0.01 ? 0.0025 : dev <= 0.025 ? 0.005 : dev <= 0.06 ? 0.01 : dev <= 0.12 ? 0.02 : 0.05;
  const limitRatio = Math.max(0.001, (upperLimitPrice - previousClose) / divisor);
  const half = Math.min(limitRatio, Math.max(step, Math.ceil(dev / step) * step));
  let bottom: number;
  let top: number;
  if (half >= limitRatio - 0.000001) {
    bottom = lowerLimitPrice;
    top = upperLimitPrice;
  } else {
    const d = Math.max(0.001, previousClose * half);
    bottom = previousClose - d;
    top = previousClose + d;
  }
  const range = Math.max(0.001, top - bottom);
  return {
    bottom,
    top,
    range,
    y: (price) => pricePlotBottom - ((price - bottom) / range) * pricePlotHeight,
  };
}

export interface PriceLevel {
  /** Height of the level's grid line. */
  y: number;
  price: number;
  /** Change from the previous close in per cent, signed. */
  change: number;
  direction: 'flat' | 'up' | 'down';
}

/** The 11 price levels from the bottom of the scale to its top. */
export function priceLevels(scale: PriceScale, previousClose: number): PriceLevel[] {
  const divisor = Math.max(0.001, previousClose);
  return Array.from({ length: 11 }, (_, k) => {
    const price = scale.bottom + (k / 10) * scale.range;
    const change = (price / divisor - 1) * 100;
    const direction = Math.abs(change) < 0.0001 ? 'flat' : change > 0 ? 'up' : 'down';
    return { y: pricePlotBottom - (k / 10) * pricePlotHeight, price, change, direction };
  });
}

/** Where a trade's marker sits: the slot of the first revealed minute of its date, at its price. */
export interface TradeMarkerPoint {
  x: number;
  y: number;
  buy: boolean;
}

/** One marker per trade whose minute is revealed; a trade with none is skipped. */
export function tradeMarkerPoints(
  revealed: readonly { date: string }[],
  trades: readonly { date: string; price: number; action: string }[],
  totalBars: number,
  scale: Pick<PriceScale, 'y'>,
): TradeMarkerPoint[] {
  if (trades.length === 0) return [];
  const slotByDate = new Map<string, number>();
  revealed.forEach((bar, i) => {
    if (!slotByDate.has(bar.date)) slotByDate.set(bar.date, i);
  });
  return trades.flatMap((trade) => {
    const slot = slotByDate.get(trade.date);
    return slot === undefined
      ? []
      : [{ x: slotX(slot, totalBars), y: scale.y(trade.price), buy: trade.action === 'BUY' }];
  });
}

/** A marker's letter lies this far below (B) or above (S) its dot. */
export const buyLetterDrop = 15;
export const sellLetterRise = 9;
export const markerDotRadius = 3.2;

export interface PanelBox {
  left: number;
  top: number;
  width: number;
  height: number;
}

function clamp01(value: number): number {
  return Math.min(1, Math.max(0, value));
}

/** The crosshair position under a pointer at (clientX, clientY) over the price panel's box. */
export function crosshairFromPointer(
  clientX: number,
  clientY: number,
  box: PanelBox,
  scale: Pick<PriceScale, 'top' | 'range'>,
): CrosshairPosition {
  const sx = ((clientX - box.left) / Math.max(1, box.width)) * panelViewWidth;
  const sy = ((clientY - box.top) / Math.max(1, box.height)) * 354;
  const xRatio = clamp01((sx - panelPlotLeft) / panelPlotWidth);
  const yRatio = clamp01((sy - pricePlotTop) / pricePlotHeight);
  return { xRatio, yRatio, price: scale.top - yRatio * scale.range };
}

/**
 * `polylinePoints` for a line that grows at its end, as the revealed minutes do: the text of the
 * points already written is kept while the scale, the slots and the line's first value stay the
 * same, and only the points from the last one on are written again. Answers exactly what
 * `polylinePoints` answers.
 */
export function createPolylineCache(): (
  values: readonly (number | null)[],
  totalSlots: number,
  width: number,
  height: number,
  min: number,
  max: number,
  /** Anything that changes when the line starts over (the day's first bar). */
  origin: unknown,
) => string {
  let key: unknown[] = [];
  /** Text of the points of entries before `settled`, which never change again. */
  let settledText = '';
  let settled = 0;
  return (values, totalSlots, width, height, min, max, origin) => {
    const next = [totalSlots, width, height, min, max, origin];
    if (!next.every((value, i) => Object.is(value, key[i])) || settled > values.length) {
      key = next;
      settledText = '';
      settled = 0;
    }
    const span = Math.max(0.000001, max - min);
    const point = (i: number) => pointText(values[i], i, totalSlots, width, height, min, span);
    // The last entry may still change (a bar that is still filling): only those before it settle.
    const settleTo = Math.max(settled, values.length - 1);
    for (let i = settled; i < settleTo; i += 1) {
      const text = point(i);
      if (text !== null) settledText = settledText === '' ? text : `${settledText} ${text}`;
    }
    settled = settleTo;
    const last = values.length > settled ? point(settled) : null;
    if (last === null) return settledText;
    return settledText === '' ? last : `${settledText} ${last}`;
  };
}
