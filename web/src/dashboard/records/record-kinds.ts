import type { IntradaySession } from '../../engine/intraday-types';

/** Intraday and limit-up sessions share one stored list; the configuration tells them apart. */
export function sessionsOfKind(kind: 'intraday' | 'limit-up', sessions: readonly IntradaySession[]): IntradaySession[] {
  return sessions.filter((session) => (session.config.trainingKind === 'limit-up') === (kind === 'limit-up'));
}
