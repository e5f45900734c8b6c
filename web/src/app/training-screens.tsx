// The two training screens, fetched after the first screen has painted instead of before it: no
// first screen shows them, and with the charts they are the larger part of the code.

import { lazy } from 'react';

const loadDaily = () => import('../screens/daily/daily-training-screen');
const loadIntraday = () => import('../screens/intraday/intraday-training-screen');

export const DailyTrainingScreen = lazy(() =>
  loadDaily().then((module) => ({ default: module.DailyTrainingScreen })),
);
export const IntradayTrainingScreen = lazy(() =>
  loadIntraday().then((module) => ({ default: module.IntradayTrainingScreen })),
);

/** Fetches both ahead of need, so opening a training never waits for its code. */
export function preloadTrainingScreens(): void {
  void loadDaily().catch(() => undefined);
  void loadIntraday().catch(() => undefined);
}
