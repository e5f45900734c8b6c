// The version check at page start: a newer release becomes the pending update, shown over the
// dashboard or, when the running version may no longer be used, alone.

import { fetchLatestRelease } from '../api/service-api';
import type { ReleaseInfo } from '../api/service-types';
import { getAppVersion } from '../host/app-version';
import { compareVersions } from './version-compare';

export interface UpdateInfo {
  release: ReleaseInfo;
  mandatory: boolean;
}

/**
 * The pending update for a running version and the announced release, or none when the running
 * version is the same or newer, or the release cannot be compared.
 */
export function decideUpdate(runningVersion: string, release: ReleaseInfo): UpdateInfo | null {
  if (typeof release?.version !== 'string' || release.version.trim() === '') return null;
  if (compareVersions(runningVersion, release.version) >= 0) return null;
  if (release.forceUpdate === true) return { release, mandatory: true };
  // A release without a minimum still offers itself; only a stated minimum makes it mandatory.
  if (typeof release.minimumVersion !== 'string' || release.minimumVersion.trim() === '') {
    return { release, mandatory: false };
  }
  return { release, mandatory: compareVersions(runningVersion, release.minimumVersion) === -1 };
}

export interface UpdateCheckSources {
  appVersion: () => Promise<string>;
  latestRelease: () => Promise<ReleaseInfo>;
}

/** Asks the host and the service at the same time; any failure ends the check without an update. */
export async function checkForUpdate(
  sources: UpdateCheckSources = { appVersion: getAppVersion, latestRelease: fetchLatestRelease },
): Promise<UpdateInfo | null> {
  try {
    const [running, release] = await Promise.all([sources.appVersion(), sources.latestRelease()]);
    return decideUpdate(running, release);
  } catch {
    return null;
  }
}
