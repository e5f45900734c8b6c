// Where things sit on the K-line canvas, in CSS pixels: the layout, the hit tests and the
// renderer all read these, so each number is written once.

/** The strip right of the plot that holds the price labels. */
export const priceLabelWidth = 67;
/** The strip at the bottom that holds the time labels. */
export const timeLabelHeight = 22;
/** Between the price pane and the volume pane. */
export const priceVolumeGap = 20;
/** Between the volume pane and the first indicator pane. */
export const volumeIndicatorGap = 16;
/** Between the MACD and the KDJ pane when both are shown. */
export const indicatorPaneGap = 15;
/** The separator under the price pane lies this far below it. */
export const priceSeparatorOffset = 13;
/** The separator above an indicator pane lies this far above its top. */
export const indicatorSeparatorOffset = 8;

/** The plot is never narrower than this, nor the price pane lower. */
export const minPlotWidth = 300;
export const minPriceHeight = 190;
/** The least height of the lower block (volume and indicators) and its share of the canvas. */
export const minLowerHeight = 130;
export const lowerShareMaximised = 0.42;
export const lowerShareWithIndicators = 0.36;
export const lowerShareVolumeOnly = 0.18;
/** What the canvas keeps free besides the panes: the two gaps and the time strip. */
export const lowerReserve = 38;
export const minVolumeHeight = 58;

/** Price labels: left of the plot's right edge by this much, baseline this far below the grid line. */
export const priceLabelInset = 8;
export const priceLabelBaseline = 4;
export const priceGridLines = 6;

/** The price scale leaves this share of the visible range free above and below. */
export const priceScaleMargin = 0.08;
export const minPriceSpan = 0.01;

/** A candle body's share of its slot, and the narrowest body drawn hollow. */
export const candleBodyShare = 0.64;
export const minHollowBodyWidth = 3;

/** MACD values fill this share of half the pane; KDJ is drawn over −20 … 120. */
export const macdHalfPaneShare = 0.43;
export const minMacdScale = 0.001;
export const kdjFloor = -20;
export const kdjCeiling = 120;
/** The KDJ reference lines. */
export const kdjGuides = { low: 20, middle: 50, high: 80 } as const;

/** The legends and the volume legend sit this far below the top of their pane. */
export const legendOffset = 3;

/** The high and low labels: leader length, text offsets and the nearest they come to an edge. */
export const extremeLeader = 22;
export const extremeEdge = 2;
export const highTextOffsetX = 58;
export const highTextOffsetY = 6;
export const highTextTop = 12;
export const lowTextOffsetX = 25;
export const lowTextOffsetY = 13;
export const lowTextRight = 48;
export const lowTextBottom = 4;
export const extremeLeaderGap = 3;

/** The "上市" mark under the listing bar's low. */
export const listingMarkOffset = 20;
export const listingMarkBottom = 5;

/** The training-start flag: pole from just above the high up to a pennant. */
export const flagPoleGap = 3;
export const flagPoleHeight = 25;
export const flagMinTop = 8;
export const flagWidth = 12;
/** The pennant's tip lies this far below its top corner; its bottom corner at `flagHeight`. */
export const flagTipDrop = 4;
export const flagHeight = 9;

/** Trade markers: a triangle whose tip lies this far from the bar, this high and wide. */
export const tradeMarkerGap = 5;
export const tradeMarkerHeight = 11;
export const tradeMarkerWidth = 10;

/** Blind time labels: about one label per this many pixels, set this far in and up. */
export const blindLabelSpacing = 90;
export const blindLabelInsetX = 2;
export const blindLabelInsetY = 5;

/** The date box under the crosshair: padding around the text and its place above the bottom edge. */
export const dateBoxPadding = 14;
export const dateBoxEdge = 2;
export const dateBoxRise = 10;
export const dateBoxExtraHeight = 7;
export const dateBoxBaseline = 6;
