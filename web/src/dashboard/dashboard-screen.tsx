// The home screen: header with the profile menu, the records and analytics of one kind of training,
// the entry cards and the setup pane, the dialogs, and the footer. Every wish goes to the root
// through the props; only the feedback dialog talks to the service itself.

import { useState } from 'react';
import type { Account } from '../api/service-types';
import type { TrainingConfig, TrainingSummary } from '../engine/daily-types';
import type { IntradayTrainingConfig } from '../engine/intraday-types';
import type { Instrument } from '../market/market-types';
import type { TrainingPreferences } from '../state/document/app-state';
import type { StoredDailySession, StoredIntradaySession } from '../state/document/session-heads';
import { DashboardHeader } from './frame/dashboard-header';
import { FeedbackDialog } from './frame/feedback-dialog';
import { useFeedback } from './frame/use-feedback';
import { EntryCards } from './forms/entry-cards';
import { IntradayDialog } from './forms/intraday-dialog';
import { LimitUpDialog } from './forms/limit-up-dialog';
import { SetupPane } from './forms/setup-pane';
import { useCreationDialog } from './forms/use-creation-dialog';
import type { RecordCategory } from './record-category';
import { AnalyticsCard } from './records/analytics-card';
import { analyticsFigures, analyticsRows, returnCurvePoints } from './records/analytics';
import { DeleteDialog } from './records/delete-dialog';
import { deleteTarget } from './records/delete-target';
import { sessionsOfKind } from './records/record-kinds';
import { recordEntries, recordsOfKind, type RecordEntry } from './records/record-rows';
import { RecordsHeader } from './records/records-header';
import { RecordsTable } from './records/records-table';

export interface DashboardScreenProps {
  instruments: Instrument[];
  /** Heads until opened: the dashboard reads no bars, curves or trades of a daily session. */
  sessions: StoredDailySession[];
  summaries: TrainingSummary[];
  intradaySessions: StoredIntradaySession[];
  lastSession: StoredDailySession | undefined;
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
  onResume: (session: StoredDailySession) => Promise<void>;
  onResumeIntraday: (session: StoredIntradaySession) => void;
  onDeleteSession: (id: string) => void;
  onDeleteIntradaySession: (id: string) => void;
}

export function DashboardScreen(props: DashboardScreenProps) {
  const [category, setCategory] = useState<RecordCategory>(props.initialRecordCategory);
  const [pendingDelete, setPendingDelete] = useState<string | null>(null);
  const feedback = useFeedback();
  const dialogOptions = {
    instruments: props.instruments,
    trainingPreferences: props.trainingPreferences,
    onTrainingPreferencesChange: props.onTrainingPreferencesChange,
  };
  const intradayDialog = useCreationDialog('intraday', {
    ...dialogOptions,
    onStart: props.onStartIntraday,
  });
  const limitUpDialog = useCreationDialog('limit-up', {
    ...dialogOptions,
    onStart: props.onStartLimitUp,
  });

  const rows = analyticsRows(category, props);
  const open = (entry: RecordEntry) => {
    if (entry.kind === 'blind') void props.onResume(entry.session);
    else props.onResumeIntraday(entry.session);
  };

  return (
    <main className="dashboard">
      <DashboardHeader
        account={props.account}
        dataStatusLabel={props.dataStatusLabel}
        onFeedback={feedback.show}
        onLogout={props.onLogout}
      />
      {feedback.open && <FeedbackDialog feedback={feedback} />}
      <div className="dashboard-grid">
        <section className="history-pane">
          <RecordsHeader
            category={category}
            count={recordsOfKind(category, props).length}
            dataStatusLabel={props.dataStatusLabel}
            onCategoryChange={setCategory}
          />
          <RecordsTable
            category={category}
            entries={recordEntries(category, props)}
            onOpen={open}
            onDelete={setPendingDelete}
          />
          <AnalyticsCard
            category={category}
            figures={analyticsFigures(rows)}
            curvePoints={returnCurvePoints(rows)}
          />
          <EntryCards
            latestIntraday={sessionsOfKind('intraday', props.intradaySessions).at(-1)}
            latestLimitUp={sessionsOfKind('limit-up', props.intradaySessions).at(-1)}
            onResumeIntraday={props.onResumeIntraday}
            onNewIntraday={intradayDialog.show}
            onNewLimitUp={limitUpDialog.show}
          />
        </section>
        <SetupPane
          instruments={props.instruments}
          availableStartDate={props.availableStartDate}
          availableEndDate={props.availableEndDate}
          lastSession={props.lastSession}
          onStart={(config) => void props.onStart(config)}
          onResume={(session) => void props.onResume(session)}
        />
      </div>
      {pendingDelete !== null && (
        <DeleteDialog
          target={deleteTarget(pendingDelete, props)}
          onCancel={() => setPendingDelete(null)}
          onConfirm={(target) => {
            if (target.list === 'intraday') props.onDeleteIntradaySession(target.id);
            else props.onDeleteSession(target.id);
            setPendingDelete(null);
          }}
        />
      )}
      {intradayDialog.open && (
        <IntradayDialog
          dialog={intradayDialog}
          instruments={props.instruments}
          availableStartDate={props.availableStartDate}
          availableEndDate={props.availableEndDate}
        />
      )}
      {limitUpDialog.open && (
        <LimitUpDialog dialog={limitUpDialog} instruments={props.instruments} />
      )}
      <footer className="dashboard-footer">Kobrel · 日线数据仅用于学习训练，不构成投资建议</footer>
    </main>
  );
}
