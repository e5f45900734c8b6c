import type { StoredIntradaySession } from '../../state/document/session-heads';

/** Intraday and limit-up sessions share one stored list; the configuration tells them apart. */
export function sessionsOfKind<T extends Pick<StoredIntradaySession, 'config'>>(
  kind: 'intraday' | 'limit-up',
  sessions: readonly T[],
): T[] {
  return sessions.filter(
    (session) => (session.config.trainingKind === 'limit-up') === (kind === 'limit-up'),
  );
}
