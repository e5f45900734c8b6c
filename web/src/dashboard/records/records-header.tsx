import { Wifi } from 'lucide-react';
import { recordCategories, recordCategoryLabels, type RecordCategory } from '../record-category';

export interface RecordsHeaderProps {
  category: RecordCategory;
  count: number;
  dataStatusLabel: string;
  onCategoryChange: (category: RecordCategory) => void;
}

export function RecordsHeader({
  category,
  count,
  dataStatusLabel,
  onCategoryChange,
}: RecordsHeaderProps) {
  return (
    <div className="section-title">
      <span className="record-category-tabs">
        <span>训练记录</span>
        {recordCategories.map((kind) => (
          <button
            key={kind}
            type="button"
            className={kind === category ? 'active' : undefined}
            aria-pressed={kind === category}
            onClick={() => onCategoryChange(kind)}
          >
            {recordCategoryLabels[kind]}
          </button>
        ))}
        <small>{`${count} 次训练`}</small>
      </span>
      <span className="data-badge">
        <Wifi size={13} aria-hidden />
        {dataStatusLabel}
      </span>
    </div>
  );
}
