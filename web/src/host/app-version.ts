import { appVersionCommand, fallbackAppVersion } from '../app-constants';

/**
 * The running application's version as the host reports it; the fallback version whenever the host
 * cannot be asked (a plain browser, a refused command, a bridge module that does not load).
 */
export async function getAppVersion(): Promise<string> {
  try {
    const { invokeHost } = await import('./host-bridge');
    const version = await invokeHost<unknown>(appVersionCommand);
    return typeof version === 'string' && version.trim() !== ''
      ? version.trim()
      : fallbackAppVersion;
  } catch {
    return fallbackAppVersion;
  }
}
