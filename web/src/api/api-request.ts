import { apiBase } from './api-base';
import { ApiError, statusFailureMessage, transportFailureMessage } from './api-error';
import { getToken } from './session-store';

export interface ApiRequestOptions {
  /** GET when absent. */
  method?: string;
  /** A JSON text. */
  body?: string;
  headers?: Record<string, string>;
}

/**
 * Sends one call to the training service with the stored bearer token and answers the parsed reply
 * body; every failure becomes an `ApiError` whose message can be shown as it is.
 */
export async function apiRequest<T = unknown>(
  path: string,
  options: ApiRequestOptions = {},
): Promise<T> {
  const token = getToken();
  const headers: Record<string, string> = { 'Content-Type': 'application/json' };
  if (token) headers.Authorization = `Bearer ${token}`;
  Object.assign(headers, options.headers);

  const init: RequestInit = { method: options.method ?? 'GET', headers };
  if (options.body !== undefined) init.body = options.body;

  let response: Response;
  try {
    response = await fetch(`${apiBase()}${path}`, init);
  } catch (cause) {
    throw new ApiError(transportFailureMessage(cause));
  }

  const body = await readJsonBody(response);
  if (response.status < 200 || response.status > 299) {
    const { error, code } = errorFields(body);
    throw new ApiError(error ?? statusFailureMessage(response.status), {
      code,
      status: response.status,
    });
  }
  return body as T;
}

/** The reply as JSON; an empty, cut-off or non-JSON body reads as an empty object. */
async function readJsonBody(response: Response): Promise<unknown> {
  try {
    const text = await response.text();
    const value: unknown = JSON.parse(text);
    return value ?? {};
  } catch {
    return {};
  }
}

function errorFields(body: unknown): { error: string | undefined; code: string | undefined } {
  if (typeof body !== 'object' || body === null) return { error: undefined, code: undefined };
  const record = body as Record<string, unknown>;
  const error =
    typeof record.error === 'string' && record.error.trim() !== '' ? record.error : undefined;
  const code = typeof record.code === 'string' && record.code !== '' ? record.code : undefined;
  return { error, code };
}
