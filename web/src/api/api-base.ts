import { configuredApiBase } from '../app-constants';

/** The service's base address in use, without a trailing "/". */
export function apiBase(configured: string = configuredApiBase): string {
  const value = configured.trim();
  return value.endsWith('/') ? value.slice(0, -1) : value;
}
