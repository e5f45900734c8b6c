// Stand-in for the dashboard until it is built: the account, the list status, sign-out, one
// start button per kind of training and the stored sessions with resume and delete.
import type { Account } from '../api/service-types';
import { defaultTrainingConfig } from '../engine/daily-config';
import type { TrainingConfig, TrainingSession, TrainingSummary } from '../engine/daily-types';
import { defaultIntradayConfig } from '../engine/intraday-config';
import type { IntradaySession, IntradayTrainingConfig } from '../engine/intraday-types';
import { defaultLimitUpConfig } from '../engine/limit-up-config';
import type { Instrument } from '../market/market-types';
import type { TrainingPreferences } from '../state/app-state';
import type { RecordCategory } from './record-category';

export interface DashboardProps {
  instruments: Instrument[];
  sessions: TrainingSession[];
  summaries: TrainingSummary[];
  intradaySessions: IntradaySession[];
  lastSession: TrainingSession | undefined;
  availableStartDate: string;
  availableEndDate: string;
  dataStatusLabel: string;
  account: Account;
  trainingPreferences: TrainingPreferences | undefined;
  onTrainingPreferencesChange: (patch: Partial<TrainingPreferences>) => void;
  initialRecordCategory: RecordCategory;
  onLogout: () => void;
  onStart: (config: TrainingConfig) => Promise<void>;
  onStartIntraday: (config: IntradayTrainingConfig) => Promise<void>;
  onStartLimitUp: (config: IntradayTrainingConfig) => Promise<void>;
  onResume: (session: TrainingSession) => Promise<void>;
  onResumeIntraday: (session: IntradaySession) => void;
  onDeleteSession: (id: string) => void;
  onDeleteIntradaySession: (id: string) => void;
}

export function Dashboard(props: DashboardProps) {
  return (
    <main className="dashboard" data-record-category={props.initialRecordCategory}>
      <header className="app-header">
        <h1>Kobrel</h1>
        <span className="data-badge">{props.dataStatusLabel}</span>
        <span className="profile-name">{props.account.name ?? props.account.email ?? ''}</span>
        <button type="button" className="profile-logout" onClick={props.onLogout}>
          退出登录
        </button>
      </header>
      <section className="setup-pane">
        <button type="button" onClick={() => void props.onStart({ ...defaultTrainingConfig })}>
          开始训练
        </button>
        <button type="button" onClick={() => void props.onStartIntraday({ ...defaultIntradayConfig })}>
          分时训练
        </button>
        <button type="button" onClick={() => void props.onStartLimitUp({ ...defaultLimitUpConfig })}>
          涨停板训练
        </button>
      </section>
      <section className="history-pane">
        {props.sessions.map((session) => (
          <div key={session.id} className="record-row record-item" data-session-id={session.id}>
            <span>{session.status}</span>
            <button type="button" onClick={() => void props.onResume(session)}>
              继续
            </button>
            <button type="button" className="record-delete-button" onClick={() => props.onDeleteSession(session.id)}>
              删除
            </button>
          </div>
        ))}
        {props.intradaySessions.map((session) => (
          <div key={session.id} className="record-row record-item" data-intraday-session-id={session.id}>
            <span>{session.status}</span>
            <button type="button" onClick={() => props.onResumeIntraday(session)}>
              继续
            </button>
            <button type="button" className="record-delete-button" onClick={() => props.onDeleteIntradaySession(session.id)}>
              删除
            </button>
          </div>
        ))}
      </section>
    </main>
  );
}
