// Every call of the training service that is not market data, with what it does beyond the request
// (the sign-in calls keep the session store in step).

import { apiBase } from './api-base';
import {
  ApiError,
  healthFailureMessage,
  incompleteReplyMessage,
  sessionNotStoredMessage,
} from './api-error';
import { apiRequest } from './api-request';
import { isBearerToken } from './bearer-token';
import { clearSession, getToken, saveCachedUser, saveSession } from './session-store';
import type { Account, FeedbackReport, ReleaseInfo, ServiceCapabilities } from './service-types';

/** What the service can deliver codes by; read without any header or token. */
export async function fetchServiceCapabilities(): Promise<ServiceCapabilities> {
  const response = await fetch(`${apiBase()}/api/health`);
  if (response.status < 200 || response.status > 299) throw new ApiError(healthFailureMessage);
  const body: unknown = await response.json();
  const capabilities = asRecord(asRecord(body).capabilities);
  return { email: capabilities.email !== false, sms: capabilities.sms === true };
}

export function loginWithPassword(email: string, password: string): Promise<Account> {
  return signIn('/api/auth/login', { email, password });
}

export function signUpWithPassword(
  email: string,
  password: string,
  name: string,
): Promise<Account> {
  return signIn('/api/auth/signup', { email, password, name });
}

export function sendSmsCode(phone: string): Promise<unknown> {
  return post('/api/auth/sms/send', { phone });
}

/** A name turns the first verification of a new phone number into a sign-up. */
export function loginWithSmsCode(phone: string, code: string, name?: string): Promise<Account> {
  return signIn('/api/auth/sms/login', name ? { phone, code, name } : { phone, code });
}

export function sendPasswordResetCode(email: string): Promise<unknown> {
  return post('/api/auth/password-reset/send', { email });
}

export function resetPassword(email: string, code: string, password: string): Promise<unknown> {
  return post('/api/auth/password-reset/verify', { email, code, password });
}

/**
 * The signed-in account; keeps a renewed token (one that can be sent back), else refreshes only
 * the cached account. A reply that arrives after the stored token changed (a sign-out, or a
 * sign-in as someone else) stores nothing: it speaks for a session that is gone.
 */
export async function fetchMe(): Promise<Account> {
  const sent = getToken();
  const reply = asRecord(await apiRequest('/api/me'));
  const user = accountOf(reply.user);
  if (getToken() !== sent) return user;
  try {
    if (isBearerToken(reply.token)) saveSession(reply.token, user);
    else saveCachedUser(user);
  } catch {
    // A full storage quota must not turn a valid account into a failed start-up check; the
    // cached copy only speeds up the next start.
  }
  return user;
}

export function fetchLatestRelease(): Promise<ReleaseInfo> {
  return apiRequest<ReleaseInfo>('/api/downloads/latest');
}

export function sendHeartbeat(): Promise<unknown> {
  return apiRequest('/api/telemetry/heartbeat', { method: 'POST' });
}

/** Sends the report's five fields only, whatever else the caller's object carries. */
export function submitFeedback(report: FeedbackReport): Promise<unknown> {
  const { category, message, appVersion, platform, userAgent } = report;
  return post('/api/feedback', { category, message, appVersion, platform, userAgent });
}

/** Nobody stays signed in after a failed attempt, so the old session is dropped before sending. */
async function signIn(path: string, body: Record<string, string>): Promise<Account> {
  clearSession();
  const reply = asRecord(await post(path, body));
  const user = accountOf(reply.user);
  if (!isBearerToken(reply.token)) throw new ApiError(incompleteReplyMessage);
  try {
    saveSession(reply.token, user);
  } catch {
    // Most likely a full storage quota (intraday sessions carry their minute bars); without the
    // stored token every later call would fail, so the sign-in is reported as failed.
    clearSession();
    throw new ApiError(sessionNotStoredMessage);
  }
  return user;
}

function post(path: string, body: object): Promise<unknown> {
  return apiRequest(path, { method: 'POST', body: JSON.stringify(body) });
}

function accountOf(value: unknown): Account {
  if (typeof value !== 'object' || value === null || Array.isArray(value)) {
    throw new ApiError(incompleteReplyMessage);
  }
  return value as Account;
}

function asRecord(value: unknown): Record<string, unknown> {
  return typeof value === 'object' && value !== null && !Array.isArray(value)
    ? (value as Record<string, unknown>)
    : {};
}
