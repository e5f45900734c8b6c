import type { MetricRow } from './sidebar-figures';

/** Caption and value at opposite ends, one row each. */
export function MetricsList({ rows }: { rows: readonly MetricRow[] }) {
  return (
    <div className="intraday-metrics">
      {rows.map((row) => (
        <span key={row.label}>
          {row.label}
          <b className={row.className}>{row.value}</b>
        </span>
      ))}
    </div>
  );
}
