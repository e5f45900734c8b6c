import { ChartColumn, Clock3, Trash2, Zap } from 'lucide-react';
import type { RecordCategory } from '../record-category';
import type { RecordEntry } from './record-rows';

export interface RecordsTableProps {
  category: RecordCategory;
  entries: readonly RecordEntry[];
  onOpen: (entry: RecordEntry) => void;
  onDelete: (id: string) => void;
}

const HEADS = ['训练日期', '标的', '区间', '初始资产', '期末资产', '收益率', '状态', '操作'];

export function RecordsTable({ category, entries, onOpen, onDelete }: RecordsTableProps) {
  return (
    <div className="records-table">
      <div className="record-row record-head">
        {HEADS.map((head) => (
          <span key={head}>{head}</span>
        ))}
      </div>
      {entries.length === 0 ? (
        <EmptyRecords category={category} />
      ) : (
        entries.map((entry) => (
          <RecordItem key={entry.cells.id} entry={entry} onOpen={onOpen} onDelete={onDelete} />
        ))
      )}
    </div>
  );
}

function RecordItem({
  entry,
  onOpen,
  onDelete,
}: { entry: RecordEntry } & Pick<RecordsTableProps, 'onOpen' | 'onDelete'>) {
  const { cells } = entry;
  return (
    <div
      className="record-row record-item"
      role="button"
      tabIndex={0}
      title={cells.rowTooltip}
      data-session-id={cells.id}
      onClick={() => onOpen(entry)}
      onKeyDown={(event) => {
        if (event.target === event.currentTarget && (event.key === 'Enter' || event.key === ' ')) {
          event.preventDefault();
          // Once a press: a held key opens the record once, not again on every repeat.
          if (!event.repeat) onOpen(entry);
        }
      }}
    >
      <span>{cells.date}</span>
      <span>{cells.instrument}</span>
      <span>{cells.range}</span>
      <span>{cells.initialAssets}</span>
      <span>{cells.finalAssets}</span>
      <span className={cells.returnClass}>{cells.returnText}</span>
      <span>
        <i className={cells.statusDot} />
        {cells.statusText}
      </span>
      <span>
        <button
          type="button"
          className="record-delete-button"
          title={cells.deleteTooltip}
          onClick={(event) => {
            event.stopPropagation();
            onDelete(cells.id);
          }}
          onKeyDown={(event) => event.stopPropagation()}
        >
          <Trash2 size={12} aria-hidden />
          {' 删除'}
        </button>
      </span>
    </div>
  );
}

const EMPTY_STATES = {
  blind: { Icon: ChartColumn, title: '还没有训练记录', hint: '设置右侧参数，开始第一次双盲训练' },
  intraday: {
    Icon: Clock3,
    title: '还没有分时训练记录',
    hint: '点击下方“新建分时训练”开始第一次训练',
  },
  'limit-up': {
    Icon: Zap,
    title: '还没有涨停板训练记录',
    hint: '点击下方“新建涨停板训练”开始第一次训练',
  },
} as const;

function EmptyRecords({ category }: { category: RecordCategory }) {
  const { Icon, title, hint } = EMPTY_STATES[category];
  return (
    <div className="empty-records">
      <Icon size={34} aria-hidden />
      <strong>{title}</strong>
      <span>{hint}</span>
    </div>
  );
}
