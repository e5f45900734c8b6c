import { Plus } from 'lucide-react';
import { memo, useRef, useState } from 'react';
import { useOutsidePress } from '../../ui/use-outside-press';

export interface IndicatorMenuProps {
  showKdj: boolean;
  onShowKdjChange: (show: boolean) => void;
}

/**
 * The round button at the chart column's corner and its one-entry menu: KDJ on or off. Memoised:
 * the chart column renders again on every minute and crosshair move, the menu only when KDJ is
 * switched.
 */
export const IndicatorMenu = memo(function IndicatorMenu({
  showKdj,
  onShowKdjChange,
}: IndicatorMenuProps) {
  const [open, setOpen] = useState(false);
  const group = useRef<HTMLDivElement>(null);
  useOutsidePress([group], open, () => setOpen(false));
  return (
    <div className="intraday-indicator-add" ref={group}>
      <button
        type="button"
        className={showKdj ? 'active' : undefined}
        title="添加或关闭指标"
        aria-label="添加或关闭指标"
        aria-expanded={open}
        onClick={() => setOpen((was) => !was)}
      >
        <Plus size={18} strokeWidth={2.2} />
      </button>
      {open && (
        <div>
          <button
            type="button"
            className={showKdj ? 'active' : undefined}
            onClick={() => {
              setOpen(false);
              onShowKdjChange(!showKdj);
            }}
          >
            <span>{showKdj ? '✓' : '+'}</span>KDJ
          </button>
        </div>
      )}
    </div>
  );
});
