import { memo, useMemo, type MouseEvent } from 'react';
import type { Bar } from '../../market/market-types';
import type { TradeAction } from '../../market/market-types';
import type { ThemeSettings } from '../../theme/theme-settings';
import {
  averagePriceLineColor,
  crosshairFromPointer,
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
  slotOffset,
  slotX,
  svgNumber,
  type CrosshairPosition,
  type PriceScale,
} from './panel-geometry';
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

const timeLabels = ['09:30', '10:00', '10:30', '11:00', '11:30', '13:30', '14:00', '14:30', '15:00'];
const verticalGridX = timeLabels.map((_, i) => panelPlotLeft + (i / 8) * panelPlotWidth);

/**
 * The time-share chart: minute closes and their average price against the previous close. A
 * crosshair move redraws only the crosshair: the drawing under it keeps its inputs and is skipped,
 * and the crosshair lies in a drawing of its own, which the browser paints and composes apart, so
 * the panel's drawing is neither painted nor rasterised again.
 */
export function IntradayPricePanel(props: IntradayPricePanelProps) {
  const { revealed, totalBars, previousClose, lowerLimitPrice, upperLimitPrice, averages, trades, theme } = props;
  const { crosshair, crosshairEnabled, onCrosshairToggle, onCrosshairMove } = props;
  const closes = useMemo(() => revealed.map((bar) => bar.close), [revealed]);
  const scale = useMemo(
    () => priceScale([...closes, ...averages], previousClose, lowerLimitPrice, upperLimitPrice),
    [closes, averages, previousClose, lowerLimitPrice, upperLimitPrice],
  );

  const positionOf = (event: MouseEvent<HTMLDivElement>): CrosshairPosition => {
    const box = event.currentTarget.getBoundingClientRect();
    return crosshairFromPointer(event.clientX, event.clientY, box, scale);
  };

  return (
    <div
      className={`securities-price-panel intraday${crosshairEnabled ? ' crosshair-active' : ''}`}
      onDoubleClick={(event) => onCrosshairToggle(positionOf(event))}
      onMouseMove={(event) => {
        if (crosshairEnabled) onCrosshairMove(positionOf(event));
      }}
    >
      <PriceTitle closes={closes} averages={averages} previousClose={previousClose} />
      <svg viewBox="0 0 1140 354" preserveAspectRatio="none">
        <PriceDrawing
          revealed={revealed}
          closes={closes}
          totalBars={totalBars}
          previousClose={previousClose}
          averages={averages}
          trades={trades}
          scale={scale}
          theme={theme}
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
  const averageText = lastAverage !== undefined && Number.isFinite(lastAverage) ? lastAverage.toFixed(2) : '';
  const latest = closes.length > 0 ? closes[closes.length - 1] : previousClose;
  return (
    <div className="securities-panel-title">
      <b>分时</b>
      <span className="average">均价:{averageText}</span>
      <span className="latest">最新:{latest.toFixed(2)}</span>
      <span>昨收:{previousClose.toFixed(2)}</span>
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
  return (
    <>
      <PriceGrid bottom={scale.bottom} top={scale.top} previousClose={previousClose} gridColor={theme.gridColor} />
      <g transform={`translate(${panelPlotLeft}, ${pricePlotTop})`}>
        <GrowingPolygon className="price-area" points={areaPoints} fill={priceAreaColor} />
        <GrowingPolyline className="price-line" points={pricePoints} fill="none" stroke={priceLineColor} strokeWidth={1} />
        <GrowingPolyline className="average-line" points={line(averageLine, averages)} fill="none" stroke={averagePriceLineColor} strokeWidth={1} />
      </g>
      <TradeMarkers revealed={revealed} trades={props.trades} totalBars={totalBars} scale={scale} theme={theme} />
      <PriceLevels bottom={scale.bottom} top={scale.top} previousClose={previousClose} theme={theme} />
      <TimeLabels color={theme.textColor} />
    </>
  );
});

/** The scale of given bounds, so parts that need only those compare plain numbers. */
function scaleOf(bottom: number, top: number): PriceScale {
  const range = Math.max(0.001, top - bottom);
  return { bottom, top, range, y: (price) => pricePlotBottom - ((price - bottom) / range) * pricePlotHeight };
}

interface ScaledProps {
  bottom: number;
  top: number;
  previousClose: number;
}

const PriceGrid = memo(function PriceGrid({ bottom, top, previousClose, gridColor }: ScaledProps & { gridColor: string }) {
  const scale = scaleOf(bottom, top);
  const previousCloseY = scale.y(previousClose);
  return (
    <>
      {priceLevels(scale, previousClose).map((level, k) => (
        <line key={k} className="grid-line" x1={panelPlotLeft} x2={panelPlotRight} y1={level.y} y2={level.y} stroke={gridColor} />
      ))}
      {verticalGridX.map((x) => (
        <line key={x} className="grid-line" x1={x} x2={x} y1={pricePlotTop} y2={pricePlotBottom} stroke={gridColor} />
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

const PriceLevels = memo(function PriceLevels({ bottom, top, previousClose, theme }: ScaledProps & { theme: ThemeSettings }) {
  const levelColor = { flat: theme.textColor, up: theme.upColor, down: theme.downColor };
  return (
    <>
      {priceLevels(scaleOf(bottom, top), previousClose).map((level, k) => (
        <g key={k} className="price-level" fill={levelColor[level.direction]}>
          <text x={12} y={level.y + 4}>
            {level.price.toFixed(2)}
          </text>
          <text x={panelAxisTextX} y={level.y + 4} textAnchor="end">
            {Math.abs(level.change).toFixed(2)}%
          </text>
        </g>
      ))}
    </>
  );
});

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

interface TradeMarkersProps {
  revealed: readonly Bar[];
  trades: readonly PanelTrade[];
  totalBars: number;
  scale: PriceScale;
  theme: ThemeSettings;
}

/** Each trade at the first revealed minute of its date; a trade with none is skipped. */
function TradeMarkers({ revealed, trades, totalBars, scale, theme }: TradeMarkersProps) {
  if (trades.length === 0) return null;
  const slotByDate = new Map<string, number>();
  revealed.forEach((bar, i) => {
    if (!slotByDate.has(bar.date)) slotByDate.set(bar.date, i);
  });
  return (
    <>
      {trades.map((trade, n) => {
        const slot = slotByDate.get(trade.date);
        if (slot === undefined) return null;
        const x = slotX(slot, totalBars);
        const y = scale.y(trade.price);
        const buy = trade.action === 'BUY';
        const color = buy ? theme.upColor : theme.downColor;
        return (
          <g key={n} className="trade-marker">
            <circle cx={x} cy={y} r={3.2} fill={color} />
            <text x={x} y={buy ? y + 15 : y - 9} textAnchor="middle" fontWeight={800} fill={color}>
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
      <line x1={panelPlotLeft} x2={panelPlotRight} y1={y} y2={y} stroke={theme.textColor} strokeWidth={0.8} />
      <rect x={1076} y={y - 10} width={54} height={20} rx={2} fill={theme.panelHeaderBackground} stroke={theme.textColor} />
      <text x={1125} y={y + 4} textAnchor="end" fill={theme.textColor}>
        {position.price.toFixed(2)}
      </text>
    </g>
  );
}
