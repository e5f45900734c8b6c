import type { RecordCategory } from '../record-category';
import { recordCategoryLabels } from '../record-category';
import type { AnalyticsFigures } from './analytics';
import { formatPercent, formatSignedPercent, returnClass } from './record-format';

export interface AnalyticsCardProps {
  category: RecordCategory;
  figures: AnalyticsFigures;
  curvePoints: string;
}

const GRID_LINES = [16, 41, 66, 91, 116];

export function AnalyticsCard({ category, figures, curvePoints }: AnalyticsCardProps) {
  const annual = figures.averageAnnualReturn;
  return (
    <section className="analytics-card">
      <div className="tab-strip">
        <b>{`资金收益分析 · ${recordCategoryLabels[category]}`}</b>
        <span>交易明细</span>
      </div>
      <div className="equity-overview">
        <svg viewBox="0 0 540 132" preserveAspectRatio="none" role="img" aria-label="收益曲线">
          {GRID_LINES.map((y) => (
            <line key={y} x1={0} x2={540} y1={y} y2={y} />
          ))}
          <polyline points={curvePoints} />
        </svg>
        <div className="stats-rail">
          <span>
            平均胜率 <b>{formatPercent(figures.averageWinRate)}</b>
          </span>
          <span>
            平均收益率{' '}
            <b className={returnClass(figures.averageReturn)}>
              {formatSignedPercent(figures.averageReturn)}
            </b>
          </span>
          <span title="至少完成30个交易日后才计算年化收益率">
            平均年化收益率{' '}
            {annual === undefined ? (
              <b>--</b>
            ) : (
              <b className={returnClass(annual)}>{formatSignedPercent(annual)}</b>
            )}
          </span>
          <span>
            平均回撤 <b className="loss">{formatPercent(figures.averageDrawdown)}</b>
          </span>
          <span>
            训练次数 <b>{figures.count}</b>
          </span>
        </div>
      </div>
    </section>
  );
}
