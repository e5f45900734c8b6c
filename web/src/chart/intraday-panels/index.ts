export { IntradayPricePanel, type IntradayPricePanelProps } from './intraday-price-panel';
export { KdjPanel, type KdjPanelProps } from './kdj-panel';
export { MacdPanel, type MacdPanelProps } from './macd-panel';
export { VolumePanel, type VolumePanelProps } from './volume-panel';
export {
  averagePriceLineColor,
  panelPlotWidth,
  polylinePoints,
  priceLineColor,
  type CrosshairPosition,
} from './panel-geometry';
