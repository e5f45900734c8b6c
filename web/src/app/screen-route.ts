// Which screen the root shows: the first rule that matches decides.

import { seriesCoversSession } from '../engine/daily-coverage';
import type { TrainingSession } from '../engine/daily-types';
import type { IntradaySession } from '../engine/intraday-types';
import type { Bar } from '../market/market-types';

export interface RouteInput {
  mandatoryUpdate: boolean;
  loaded: boolean;
  accountChecked: boolean;
  signedIn: boolean;
  intradaySession: IntradaySession | undefined;
  dailySession: TrainingSession | undefined;
  dailyBars: readonly Bar[] | undefined;
}

export type ScreenRoute =
  | { screen: 'update' }
  | { screen: 'loading' }
  | { screen: 'sign-in' }
  | { screen: 'intraday'; session: IntradaySession }
  | { screen: 'daily'; session: TrainingSession; bars: readonly Bar[] }
  | { screen: 'dashboard' };

export function screenRoute(input: RouteInput): ScreenRoute {
  if (input.mandatoryUpdate) return { screen: 'update' };
  if (!input.accountChecked) return { screen: 'loading' };
  // The sign-in screen shows nothing of the records, so it does not wait for them.
  if (!input.signedIn) return { screen: 'sign-in' };
  if (!input.loaded) return { screen: 'loading' };
  if (input.intradaySession !== undefined)
    return { screen: 'intraday', session: input.intradaySession };
  // A series that cannot drive the session (too short, or from another first day) falls through
  // to the dashboard rather than into a screen that would read past its end.
  const { dailySession, dailyBars } = input;
  if (
    dailySession !== undefined &&
    dailyBars !== undefined &&
    seriesCoversSession(dailyBars, dailySession)
  ) {
    return { screen: 'daily', session: dailySession, bars: dailyBars };
  }
  return { screen: 'dashboard' };
}
