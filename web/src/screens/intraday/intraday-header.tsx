import { ArrowLeft } from 'lucide-react';
import { memo } from 'react';
import type { ScreenTab } from './screen-texts';

export interface IntradayHeaderProps {
  title: string;
  subline: string;
  tab: ScreenTab;
  /** 0 to 100. */
  progress: number;
  onBack: () => void;
  onTab: (tab: ScreenTab) => void;
}

const tabs: readonly { tab: ScreenTab; label: string }[] = [
  { tab: 'daily', label: '日K参考' },
  { tab: 'intraday', label: '分时' },
];

export const IntradayHeader = memo(function IntradayHeader({
  title,
  subline,
  tab,
  progress,
  onBack,
  onTab,
}: IntradayHeaderProps) {
  const shown = Number.isFinite(progress) ? Math.min(100, Math.max(0, progress)) : 0;
  return (
    <header className="intraday-header simplified">
      <button type="button" onClick={onBack}>
        <ArrowLeft size={17} /> 返回
      </button>
      <div className="intraday-title">
        <strong>{title}</strong>
        <span>{subline}</span>
      </div>
      <div className="intraday-tabs two-tabs">
        {tabs.map((entry) => (
          <button
            key={entry.tab}
            type="button"
            className={entry.tab === tab ? 'active' : undefined}
            onClick={() => onTab(entry.tab)}
          >
            {entry.label}
          </button>
        ))}
      </div>
      <div className="intraday-progress">
        <em>今日进度 {Math.round(shown)}%</em>
        <i>
          <span style={{ width: `${shown}%` }} />
        </i>
      </div>
    </header>
  );
});
