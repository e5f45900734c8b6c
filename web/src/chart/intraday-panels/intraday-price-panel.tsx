import { memo, useMemo, type MouseEvent } from 'react';
import type { Bar } from '../../market/market-types';
import type { TradeAction } from '../../market/market-types';
import type { ThemeSettings } from '../../theme/theme-settings';
import { centsText } from '../../engine/money';
import {
  averagePriceLineColor,
  buyLetterDrop,
  crosshairFromPointer,
  markerDotRadius,
  panelAxisTextX,
  panelPlotLeft,
  panelPlotRight,
  panelPlotWidth,
  priceAreaColor,
  priceLevels,
  priceLineColor,
  pricePlotBottom,
  pricePlotHeight,
  pricePlotTop,
  priceScale,
  sellLetterRise,
  slotOffset,
  svgNumber,
  tradeMarkerPoints,
  type CrosshairPosition,
  type PriceLevel,
  type PriceScale,
  type TradeMarkerPoint,
} from './panel-geometry';
import { usePanelLabelRoom } from './panel-label-room';
import {
  placeLevelTexts,
  priceTextObstacles,
  type LevelPlace,
  type MeasureText,
} from './panel-labels';
import { usePolylineCache } from './use-incremental-series';
import { GrowingPolygon, GrowingPolyline } from './growing-points';

/** What the price panel reads of a trade: its minute, its price and which way it went. */
export interface PanelTrade {
  date: string;
  price: number;
  action: TradeAction;
}

export interface IntradayPricePanelProps {
  /** The revealed 1-minute bars of the day, at least one. */
  revealed: readonly Bar[];
  /** The day's number of 1-minute bars. */
  totalBars: number;
  previousClose: number;
  lowerLimitPrice: number;
  upperLimitPrice: number;
  /** One average price per revealed bar. */
  averages: readonly number[];
  trades: readonly PanelTrade[];
  theme: ThemeSettings;
  crosshairEnabled: boolean;
  crosshair?: CrosshairPosition | null;
  onCrosshairToggle: (position: CrosshairPosition) => void;
  onCrosshairMove: (position: CrosshairPosition) => void;
}

const VIEW_HEIGHT = 354;
const timeLabels = [
  '09:30',
  '10:00',
  '10:30',
  '11:00',
  '11:30',
  '13:30',
  '14:00',
  '14:30',
  '15:00',
];
const verticalGridX = timeLabels.map((_, i) => panelPlotLeft + (i / 8) * panelPlotWidth);

/**
 * The time-share chart: minute closes and their average price against the previous close. A
 * crosshair move redraws only the crosshair: the drawing under it keeps its inputs and is skipped,
 * and the crosshair lies in a drawing of its own, which the browser paints and composes apart, so
 * the panel's drawing is neither painted nor rasterised again.
 */
export function IntradayPricePanel(props: IntradayPricePanelProps) {
  const {
    revealed,
    totalBars,
    previousClose,
    lowerLimitPrice,
    upperLimitPrice,
    averages,
    trades,
    theme,
  } = props;
  const { crosshair, crosshairEnabled, onCrosshairToggle, onCrosshairMove } = props;
  const closes = useMemo(() => revealed.map((bar) => bar.close), [revealed]);
  const scale = useMemo(
    () => priceScale([...closes, ...averages], previousClose, lowerLimitPrice, upperLimitPrice),
    [closes, averages, previousClose, lowerLimitPrice, upperLimitPrice],
  );

  const room = usePanelLabelRoom(VIEW_HEIGHT);

  const positionOf = (event: MouseEvent<HTMLDivElement>): CrosshairPosition => {
    const box = event.currentTarget.getBoundingClientRect();
    return crosshairFromPointer(event.clientX, event.clientY, box, scale);
  };

  return (
    <div
      ref={room.ref}
      className={`securities-price-panel intraday${crosshairEnabled ? ' crosshair-active' : ''}`}
      onDoubleClick={(event) => onCrosshairToggle(positionOf(event))}
      onMouseMove={(event) => {
        if (crosshairEnabled) onCrosshairMove(positionOf(event));
      }}
    >
      <PriceTitle closes={closes} averages={averages} previousClose={previousClose} />
      <svg viewBox={`0 0 1140 ${VIEW_HEIGHT}`} preserveAspectRatio="none">
        <PriceDrawing
          revealed={revealed}
          closes={closes}
          totalBars={totalBars}
          previousClose={previousClose}
          averages={averages}
          trades={trades}
          scale={scale}
          theme={theme}
          captionDepth={room.captionDepth}
          measure={room.measure}
        />
      </svg>
      {crosshairEnabled && crosshair ? (
        <svg className="intraday-crosshair-layer" viewBox="0 0 1140 354" preserveAspectRatio="none">
          <CrosshairLine position={crosshair} theme={theme} />
        </svg>
      ) : null}
    </div>
  );
}

interface PriceTitleProps {
  closes: readonly number[];
  averages: readonly number[];
  previousClose: number;
}

const PriceTitle = memo(function PriceTitle({ closes, averages, previousClose }: PriceTitleProps) {
  const lastAverage = averages.length > 0 ? averages[averages.length - 1] : undefined;
  const averageText =
    lastAverage !== undefined && Number.isFinite(lastAverage) ? centsText(lastAverage) : '';
  const latest = closes.length > 0 ? closes[closes.length - 1] : previousClose;
  return (
    <div className="securities-panel-title">
      <b>分时</b>
      <span className="average">均价:{averageText}</span>
      <span className="latest">最新:{centsText(latest)}</span>
      <span>昨收:{centsText(previousClose)}</span>
    </div>
  );
});

interface PriceDrawingProps {
  revealed: readonly Bar[];
  closes: readonly number[];
  totalBars: number;
  previousClose: number;
  averages: readonly number[];
  trades: readonly PanelTrade[];
  scale: PriceScale;
  theme: ThemeSettings;
  captionDepth: number;
  measure: MeasureText;
}

/**
 * Everything of the drawing but the crosshair. Only the lines and the trade markers follow every
 * revealed minute; the grid, the price levels and the time labels render again only when the
 * scale or the colours change.
 */
const PriceDrawing = memo(function PriceDrawing(props: PriceDrawingProps) {
  const { revealed, closes, totalBars, previousClose, averages, scale, theme } = props;
  const priceLine = usePolylineCache();
  const averageLine = usePolylineCache();
  const line = (cache: typeof priceLine, values: readonly number[]) =>
    cache(values, totalBars, panelPlotWidth, pricePlotHeight, scale.bottom, scale.top, revealed[0]);
  const pricePoints = line(priceLine, closes);
  const lastX = closes.length > 0 ? slotOffset(closes.length - 1, totalBars) : 0;
  const areaPoints = `0,${pricePlotHeight} ${pricePoints} ${svgNumber(lastX)},${pricePlotHeight}`;
  const markers = tradeMarkerPoints(revealed, props.trades, totalBars, scale);
  const places = levelPlaces(
    scale,
    previousClose,
    [closes, averages],
    totalBars,
    markers,
    props.measure,
    props.captionDepth,
  );
  return (
    <>
      <PriceGrid
        bottom={scale.bottom}
        top={scale.top}
        previousClose={previousClose}
        gridColor={theme.gridColor}
      />
      <g transform={`translate(${panelPlotLeft}, ${pricePlotTop})`}>
        <GrowingPolygon className="price-area" points={areaPoints} fill={priceAreaColor} />
        <GrowingPolyline
          className="price-line"
          points={pricePoints}
          fill="none"
          stroke={priceLineColor}
          strokeWidth={1}
        />
        <GrowingPolyline
          className="average-line"
          points={line(averageLine, averages)}
          fill="none"
          stroke={averagePriceLineColor}
          strokeWidth={1}
        />
      </g>
      <TradeMarkers markers={markers} theme={theme} />
      <PriceLevels
        bottom={scale.bottom}
        top={scale.top}
        previousClose={previousClose}
        theme={theme}
        places={places}
      />
      <TimeLabels color={theme.textColor} />
    </>
  );
});

/** Where the texts of each price level go: clear of the caption, the lines and the trade markers. */
function levelPlaces(
  scale: PriceScale,
  previousClose: number,
  lines: readonly (readonly number[])[],
  totalBars: number,
  markers: readonly TradeMarkerPoint[],
  measure: MeasureText,
  captionDepth: number,
): LevelTextPlaces[] {
  const obstacles = priceTextObstacles(lines, totalBars, scale.y, markers, measure);
  const levels = priceLevels(scale, previousClose).map((level) => ({
    price: { text: levelPriceText(level), x: priceTextX, baseline: level.y + 4 },
    change: { text: changeText(level), x: panelAxisTextX, baseline: level.y + 4 },
  }));
  return placeLevelTexts(levels, obstacles, measure, captionDepth, VIEW_HEIGHT);
}

/** The scale of given bounds, so parts that need only those compare plain numbers. */
function scaleOf(bottom: number, top: number): PriceScale {
  const range = Math.max(0.001, top - bottom);
  return {
    bottom,
    top,
    range,
    y: (price) => pricePlotBottom - ((price - bottom) / range) * pricePlotHeight,
  };
}

interface ScaledProps {
  bottom: number;
  top: number;
  previousClose: number;
}

const PriceGrid = memo(function PriceGrid({
  bottom,
  top,
  previousClose,
  gridColor,
}: ScaledProps & { gridColor: string }) {
  const scale = scaleOf(bottom, top);
  const previousCloseY = scale.y(previousClose);
  return (
    <>
      {priceLevels(scale, previousClose).map((level, k) => (
        <line
          key={k}
          className="grid-line"
          x1={panelPlotLeft}
          x2={panelPlotRight}
          y1={level.y}
          y2={level.y}
          stroke={gridColor}
        />
      ))}
      {verticalGridX.map((x) => (
        <line
          key={x}
          className="grid-line"
          x1={x}
          x2={x}
          y1={pricePlotTop}
          y2={pricePlotBottom}
          stroke={gridColor}
        />
      ))}
      <line
        className="previous-close-line"
        x1={panelPlotLeft}
        x2={panelPlotRight}
        y1={previousCloseY}
        y2={previousCloseY}
        stroke={gridColor}
        strokeWidth={1.5}
      />
    </>
  );
});

type LevelTextPlaces = { price: LevelPlace | null; change: LevelPlace | null };

const priceTextX = 12;
const levelPriceText = (level: PriceLevel) => centsText(level.price);
const changeText = (level: PriceLevel) => `${Math.abs(level.change).toFixed(2)}%`;

function samePlace(a: LevelPlace | null, b: LevelPlace | null): boolean {
  return a === b || (a !== null && b !== null && a.x === b.x && a.y === b.y);
}

type PriceLevelsProps = ScaledProps & { theme: ThemeSettings; places: readonly LevelTextPlaces[] };

/** The places are made anew every minute, but change only while the lines or markers reach the texts. */
function samePriceLevels(a: PriceLevelsProps, b: PriceLevelsProps): boolean {
  return (
    a.bottom === b.bottom &&
    a.top === b.top &&
    a.previousClose === b.previousClose &&
    a.theme === b.theme &&
    a.places.length === b.places.length &&
    a.places.every(
      (place, k) =>
        samePlace(place.price, b.places[k]?.price ?? null) &&
        samePlace(place.change, b.places[k]?.change ?? null),
    )
  );
}

const PriceLevels = memo(function PriceLevels({
  bottom,
  top,
  previousClose,
  theme,
  places,
}: PriceLevelsProps) {
  const levelColor = { flat: theme.textColor, up: theme.upColor, down: theme.downColor };
  return (
    <>
      {priceLevels(scaleOf(bottom, top), previousClose).map((level, k) => {
        const { price, change } = places[k] ?? { price: null, change: null };
        return (
          <g key={k} className="price-level" fill={levelColor[level.direction]}>
            {price === null ? null : (
              <text x={price.x} y={price.y}>
                {levelPriceText(level)}
              </text>
            )}
            {change === null ? null : (
              <text x={change.x} y={change.y} textAnchor="end">
                {changeText(level)}
              </text>
            )}
          </g>
        );
      })}
    </>
  );
}, samePriceLevels);

const TimeLabels = memo(function TimeLabels({ color }: { color: string }) {
  return (
    <>
      {timeLabels.map((label, i) => (
        <text
          key={label}
          className="time-label"
          x={verticalGridX[i]}
          y={350}
          textAnchor={i === 0 ? 'start' : i === timeLabels.length - 1 ? 'end' : 'middle'}
          fill={color}
        >
          {label}
        </text>
      ))}
    </>
  );
});

/** Each trade at the first revealed minute of its date: a dot and its letter. */
function TradeMarkers({
  markers,
  theme,
}: {
  markers: readonly TradeMarkerPoint[];
  theme: ThemeSettings;
}) {
  return (
    <>
      {markers.map(({ x, y, buy }, n) => {
        const color = buy ? theme.upColor : theme.downColor;
        return (
          <g key={n} className="trade-marker">
            <circle cx={x} cy={y} r={markerDotRadius} fill={color} />
            <text
              x={x}
              y={buy ? y + buyLetterDrop : y - sellLetterRise}
              textAnchor="middle"
              fontWeight={800}
              fill={color}
            >
              {buy ? 'B' : 'S'}
            </text>
          </g>
        );
      })}
    </>
  );
}

function CrosshairLine({ position, theme }: { position: CrosshairPosition; theme: ThemeSettings }) {
  const y = pricePlotTop + position.yRatio * pricePlotHeight;
  return (
    <g className="intraday-crosshair-horizontal">
      <line
        x1={panelPlotLeft}
        x2={panelPlotRight}
        y1={y}
        y2={y}
        stroke={theme.textColor}
        strokeWidth={0.8}
      />
      <rect
        x={1076}
        y={y - 10}
        width={54}
        height={20}
        rx={2}
        fill={theme.panelHeaderBackground}
        stroke={theme.textColor}
      />
      <text x={1125} y={y + 4} textAnchor="end" fill={theme.textColor}>
        {centsText(position.price)}
      </text>
    </g>
  );
}
