// Fixed numbers of the K-line chart. Lengths are CSS pixels.

export const minVisibleBars = 20;
export const keyZoomFactor = 1.2;
export const wheelZoomOutFactor = 1.14;
export const wheelZoomInFactor = 0.88;

export const initialVisibleCount = 115;
export const initialVolumeRatio = 0.13;
export const minVolumeRatio = 0.08;
export const maxVolumeRatio = 0.34;
export const minMacdWeight = 0.35;
export const maxMacdWeight = 2.8;

export const pointHitTolerance = 8;
export const lineHitTolerance = 7;
export const rectHitTolerance = 6;
export const paneBorderTolerance = 6;
/** A zoom box must be wider than this, or the press counts as a click. */
export const minZoomBoxWidth = 18;
/** Two points of a new drawing closer than this in price (on the same bar) are one point. */
export const minDrawingPriceDelta = 0.001;

/** Canvas size before the first observation of the wrapper. */
export const fallbackCanvasWidth = 900;
export const fallbackCanvasHeight = 700;
