import type { ThemeSettings } from '../../theme/theme-settings';
import { fixedText } from '../fixed-text';
import type { ChartGeometry } from './model/chart-geometry';
import { formatPrice } from './model/format-price';
import { legendOffset } from './model/chart-metrics';
import type { ChartSeriesValues, SeriesNeeds } from './model/period-store';

function fixed(value: number | undefined, digits: number): string {
  return value === undefined || !Number.isFinite(value) ? '--' : fixedText(value, digits);
}

interface ChartLegendsProps {
  geometry: ChartGeometry;
  values: ChartSeriesValues;
  /** The settings the values belong to. */
  needs: SeriesNeeds;
  theme: ThemeSettings;
}

/**
 * The legends over the canvas: always the latest bar's values, not those under the crosshair.
 * Each value's span holds one text node: a replay step changes every value, and the browser lays
 * out and shapes a changed span's text anew, which costs less for one node than for a name, a
 * colon and a value side by side.
 */
export function ChartLegends({ geometry, values, needs, theme }: ChartLegendsProps) {
  const { movingAverages, macd: macdSetting, kdj: kdjSetting } = needs;
  const { layout, panes } = geometry;
  const empty = geometry.bars.length === 0;
  const count = geometry.bars.length;
  const latest = (series: ArrayLike<number> | null | undefined): number | undefined =>
    empty || series === null || series === undefined ? undefined : series[count - 1];
  const histogram = latest(values.macd?.histogram);
  return (
    <>
      <div className="ma-legend">
        {movingAverages.map((setting, i) => {
          if (!setting.visible) return null;
          const value = latest(values.movingAverages[i]);
          return (
            <span key={i} style={{ color: setting.color }}>
              {`MA${setting.period}:${value === undefined || Number.isNaN(value) ? '--' : formatPrice(value)}`}
            </span>
          );
        })}
      </div>
      {layout.volumeHeight > 0 && (
        <div className="volume-legend" style={{ top: layout.volumeTop + legendOffset }}>
          <b>VOL</b>
          <span style={{ color: theme.volumeMa5Color }}>
            {`MA5:${fixed(latest(values.volumeMa5), 0)}`}
          </span>
          <span style={{ color: theme.volumeMa10Color }}>
            {`MA10:${fixed(latest(values.volumeMa10), 0)}`}
          </span>
        </div>
      )}
      {panes.map((pane) =>
        pane.name === 'MACD' ? (
          <div key="MACD" className="indicator-legend" style={{ top: pane.top + legendOffset }}>
            <b>
              MACD({macdSetting.fastPeriod},{macdSetting.slowPeriod},{macdSetting.signalPeriod})
            </b>
            <span style={{ color: theme.macdDifColor }}>
              {`DIF:${fixed(latest(values.macd?.dif), 3)}`}
            </span>
            <span style={{ color: theme.macdDeaColor }}>
              {`DEA:${fixed(latest(values.macd?.dea), 3)}`}
            </span>
            <span
              style={{
                color:
                  histogram !== undefined && histogram < 0
                    ? theme.macdDownColor
                    : theme.macdUpColor,
              }}
            >
              {`MACD:${fixed(histogram, 3)}`}
            </span>
          </div>
        ) : (
          <div key="KDJ" className="indicator-legend" style={{ top: pane.top + legendOffset }}>
            <b>
              KDJ({kdjSetting.period},{kdjSetting.kSmoothing},{kdjSetting.dSmoothing})
            </b>
            <span style={{ color: theme.kdjKColor }}>{`K:${fixed(latest(values.kdj?.k), 2)}`}</span>
            <span style={{ color: theme.kdjDColor }}>{`D:${fixed(latest(values.kdj?.d), 2)}`}</span>
            <span style={{ color: theme.kdjJColor }}>{`J:${fixed(latest(values.kdj?.j), 2)}`}</span>
          </div>
        ),
      )}
    </>
  );
}
