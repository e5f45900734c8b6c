// The root: it composes the state hooks and shows the one screen the route selects, with the
// data and callbacks each screen reports through.

import { Suspense, useCallback, useEffect, useMemo } from 'react';
import { SignInScreen } from '../auth/sign-in-screen';
import { DashboardScreen } from '../dashboard/dashboard-screen';
import { systemEnv } from '../engine/engine-env';
import { wholeDaily, wholeIntraday } from '../state/document/session-heads';
import { UpdateCard } from '../update/update-card';
import { LoadingScreen } from './loading-screen';
import { markPlatform } from './platform-mark';
import { SaveFailureNotice } from './save-failure-notice';
import { screenInstrument } from './root-data';
import { screenRoute } from './screen-route';
import {
  DailyTrainingScreen,
  IntradayTrainingScreen,
  preloadTrainingScreens,
} from './training-screens';
import { useAccount } from './use-account';
import { useAppDocument } from './use-app-document';
import { useFirstScreenMark } from './use-first-screen-mark';
import { useMarket } from './use-market';
import { usePendingUpdate } from './use-pending-update';
import { useRootData } from './use-root-data';
import { useTrainingOperations } from './use-training-operations';
import { useTrainingSelection } from './use-training-selection';
import { useTrainingStarters } from './use-training-starters';

export function App() {
  useEffect(() => markPlatform(), []);
  const update = usePendingUpdate();
  const appDocument = useAppDocument();
  const account = useAccount();
  const market = useMarket(account.account);
  const { document } = appDocument;
  const data = useRootData(document, market.instruments, market.fetchedBars);
  const selection = useTrainingSelection();
  const operations = useTrainingOperations(appDocument, selection, data, systemEnv);
  const starters = useTrainingStarters(appDocument, account, market, data, selection, systemEnv);

  const { signOut: endSession } = account;
  const { update: select } = selection;
  const signOut = useCallback(() => {
    endSession();
    select({ dailyId: null, intradayId: null, summary: null });
  }, [endSession, select]);

  const intradaySessions = useMemo(
    () => document.intradaySessions ?? [],
    [document.intradaySessions],
  );
  // A training screen shows only a session the document holds whole; opening one reads it first.
  const intradaySession = wholeIntraday(intradaySessions, selection.intradayId);
  const dailySession = wholeDaily(document.sessions, selection.dailyId);
  const route = screenRoute({
    mandatoryUpdate: update.pending?.mandatory === true,
    loaded: appDocument.loaded,
    accountChecked: account.checked,
    signedIn: account.account !== null,
    intradaySession,
    dailySession,
    dailyBars:
      dailySession === undefined ? undefined : data.allBars.get(dailySession.instrumentCode),
  });

  useFirstScreenMark(route.screen, preloadTrainingScreens);

  let screen;
  switch (route.screen) {
    case 'update':
      screen = update.pending && <UpdateCard release={update.pending.release} mandatory />;
      break;
    case 'loading':
      screen = <LoadingScreen />;
      break;
    case 'sign-in':
      screen = <SignInScreen onAuthenticated={account.signIn} />;
      break;
    case 'intraday': {
      const limitUp = route.session.config.trainingKind === 'limit-up';
      const preferences = document.trainingPreferences;
      // Keyed by the session: another session opening (a late start or upgrade) gets a screen of
      // its own, not this one's autoplay, tab and order entry.
      screen = (
        <IntradayTrainingScreen
          key={route.session.id}
          instrument={screenInstrument(data.instruments, route.session.instrumentCode)}
          session={route.session}
          chartSettings={data.chartSettings}
          themeSettings={data.themeSettings}
          initialShowKdj={
            (limitUp ? preferences?.limitUpShowKdj : preferences?.intradayShowKdj) ?? false
          }
          onShowKdjChange={operations.setIntradayShowKdj}
          onBack={operations.leaveIntraday}
          onNext={operations.nextMinute}
          onNextDaily={operations.advanceIntradayDaily}
          onFinishDay={operations.finishIntradayDay}
          onContinueDay={operations.continueIntradayDay}
          onTrade={operations.tradeIntraday}
        />
      );
      break;
    }
    case 'daily':
      screen = (
        <DailyTrainingScreen
          key={route.session.id}
          instrument={screenInstrument(data.instruments, route.session.instrumentCode)}
          bars={route.bars}
          session={route.session}
          summary={selection.summary}
          chartSettings={data.chartSettings}
          themeSettings={data.themeSettings}
          onBack={operations.leaveDaily}
          onDismissSummary={operations.dismissSummary}
          onNext={operations.stepDaily}
          onTrade={operations.placeDailyOrder}
          onFinish={operations.finishDaily}
          onChartSettingsChange={operations.setChartSettings}
          onThemeSettingsChange={operations.setThemeSettings}
          onUpdateAnnotations={operations.setAnnotations}
        />
      );
      break;
    case 'dashboard':
      screen = account.account && (
        <>
          <DashboardScreen
            instruments={data.instruments}
            sessions={document.sessions}
            summaries={document.summaries}
            intradaySessions={intradaySessions}
            lastSession={document.sessions.find((session) => session.id === document.lastSessionId)}
            availableStartDate={data.availableRange.start}
            availableEndDate={data.availableRange.end}
            dataStatusLabel={market.dataStatus || '联网行情检查中'}
            account={account.account}
            trainingPreferences={document.trainingPreferences}
            onTrainingPreferencesChange={operations.mergeTrainingPreferences}
            initialRecordCategory={selection.recordCategory}
            onLogout={signOut}
            onStart={starters.startDailyTraining}
            onStartIntraday={starters.startIntradayTraining}
            onStartLimitUp={starters.startLimitUpTraining}
            onResume={starters.resumeDailySession}
            onResumeIntraday={starters.resumeIntradaySession}
            onDeleteSession={operations.deleteSession}
            onDeleteIntradaySession={operations.deleteIntradaySession}
          />
          {update.pending && (
            <UpdateCard release={update.pending.release} mandatory={false} onClose={update.close} />
          )}
        </>
      );
      break;
  }

  return (
    <>
      <Suspense fallback={<LoadingScreen />}>{screen}</Suspense>
      {appDocument.saveFailure !== null && <SaveFailureNotice message={appDocument.saveFailure} />}
    </>
  );
}
