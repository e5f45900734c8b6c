import { Activity, Clock3, Zap } from 'lucide-react';
import type { ReactNode } from 'react';
import type { StoredIntradaySession as IntradaySession } from '../../state/document/session-heads';

export interface EntryCardsProps {
  latestIntraday: IntradaySession | undefined;
  latestLimitUp: IntradaySession | undefined;
  onResumeIntraday: (session: IntradaySession) => void;
  onNewIntraday: () => void;
  onNewLimitUp: () => void;
}

export function EntryCards({
  latestIntraday,
  latestLimitUp,
  onResumeIntraday,
  onNewIntraday,
  onNewLimitUp,
}: EntryCardsProps) {
  return (
    <div className="training-entry-grid">
      <EntryCard
        className="intraday-entry-card"
        icon={<Activity size={22} aria-hidden />}
        title="分时做T训练"
        description="真实1分钟行情 · 多日连续训练 · T+1持仓结转"
        latest={latestIntraday}
        onResume={onResumeIntraday}
        newIcon={<Clock3 size={14} aria-hidden />}
        newText=" 新建分时训练"
        onNew={onNewIntraday}
      />
      <EntryCard
        className="intraday-entry-card limit-up-entry-card"
        icon={<Zap size={22} aria-hidden />}
        title="涨停板训练"
        description="首板 · 连板 · 炸板 · 真实1分钟逐根复盘"
        latest={latestLimitUp}
        onResume={onResumeIntraday}
        newIcon={<Zap size={14} aria-hidden />}
        newText=" 新建涨停板训练"
        onNew={onNewLimitUp}
      />
    </div>
  );
}

interface EntryCardProps {
  className: string;
  icon: ReactNode;
  title: string;
  description: string;
  latest: IntradaySession | undefined;
  onResume: (session: IntradaySession) => void;
  newIcon: ReactNode;
  newText: string;
  onNew: () => void;
}

function EntryCard({
  className,
  icon,
  title,
  description,
  latest,
  onResume,
  newIcon,
  newText,
  onNew,
}: EntryCardProps) {
  return (
    <article className={className}>
      <div className="intraday-entry-icon">{icon}</div>
      <div>
        <strong>{title}</strong>
        <span>{description}</span>
      </div>
      <div className="intraday-entry-actions">
        {latest !== undefined && (
          <button type="button" className="secondary" onClick={() => onResume(latest)}>
            {latest.status === 'completed' ? '查看复盘' : '继续训练'}
          </button>
        )}
        <button type="button" onClick={onNew}>
          {newIcon}
          {newText}
        </button>
      </div>
    </article>
  );
}
