import { apiBase } from '../api/api-base';

const ABSOLUTE_WEB_ADDRESS = /^https?:\/\//i;

/**
 * The address a download link opens: an absolute http(s) address as it is, anything else as a path
 * on the service. So a "javascript:" or "data:" text can only ever become a path on the service,
 * never a link that runs or shows something of its own.
 */
export function resolveDownloadUrl(url: string, base: string = apiBase()): string {
  const text = String(url ?? '');
  if (ABSOLUTE_WEB_ADDRESS.test(text)) return text;
  return text.startsWith('/') ? `${base}${text}` : `${base}/${text}`;
}
