// The signed-in account and the start-up sign-in check. Sign-in, sign-out and an unauthorised
// answer of the check each start a new generation; an answer of `/api/me` from an older generation
// changes nothing, so a late reply never signs a signed-out user back in and a late 401 never ends
// a newer session.

import { useCallback, useEffect, useRef, useState } from 'react';
import { ApiError } from '../api/api-error';
import { fetchMe } from '../api/service-api';
import type { Account } from '../api/service-types';
import { clearSession, clearSessionOf, getToken, loadCachedUser } from '../api/session-store';

export interface AccountState {
  account: Account | null;
  /** The start-up check has come far enough to choose between the sign-in screen and the rest. */
  checked: boolean;
  /** Counts sign-ins and ended sessions; work started in one generation must not act in another. */
  generation: () => number;
  signIn: (account: Account) => void;
  signOut: () => void;
}

export interface AccountService {
  fetchMe: () => Promise<Account>;
}

const service: AccountService = { fetchMe };

function isUnauthorized(error: unknown): boolean {
  return error instanceof ApiError && (error.status === 401 || error.code === 'UNAUTHORIZED');
}

/** What the start-up check knows before it has asked the service. */
interface StartingPoint {
  token: string | null;
  cached: Account | null;
}

function startingPoint(): StartingPoint {
  const token = getToken();
  return { token, cached: token === null ? null : loadCachedUser() };
}

export function useAccount(api: AccountService = service): AccountState {
  // Read before the first render: when the stored session alone decides the screen, the first
  // render is already that screen, and the page never paints a loading screen it did not need.
  const [start] = useState(startingPoint);
  const [account, setAccount] = useState<Account | null>(start.cached);
  const [checked, setChecked] = useState(start.token === null || start.cached !== null);
  const generationRef = useRef(0);

  useEffect(() => {
    const { token } = start;
    if (token === null) return undefined;
    const generation = generationRef.current;
    const current = () => generationRef.current === generation;
    let live = true;
    api
      .fetchMe()
      .then(
        (user) => {
          if (live && current()) setAccount(user);
        },
        (error: unknown) => {
          if (!live || !current() || !isUnauthorized(error)) return;
          // The session ends here as at a sign-out: work started in it must not act after it.
          generationRef.current += 1;
          clearSessionOf(token);
          setAccount(null);
        },
      )
      .finally(() => {
        if (live) setChecked(true);
      });
    return () => {
      // StrictMode runs this effect twice in development; only the second run's answer counts.
      live = false;
    };
  }, [api, start]);

  const signIn = useCallback((next: Account) => {
    generationRef.current += 1;
    setAccount(next);
    setChecked(true);
  }, []);

  const signOut = useCallback(() => {
    generationRef.current += 1;
    clearSession();
    setAccount(null);
  }, []);

  const generation = useCallback(() => generationRef.current, []);

  return { account, checked, generation, signIn, signOut };
}
