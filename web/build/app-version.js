// The application's version is written once, as the "version" of web/package.json. The front end's
// build and the unit tests read it here; the host's CMake configure step reads the same field, so
// the page's fallback and the host's answer cannot drift apart.
import { readFileSync } from 'node:fs';

const DOTTED = /^\d+\.\d+\.\d+$/;

/**
 * The version text when it has the host's form (major.minor.patch, digits only); throws otherwise,
 * so no build carries a version the host could not report.
 * @param {unknown} value
 * @returns {string}
 */
export function checkedAppVersion(value) {
  if (typeof value !== 'string' || !DOTTED.test(value)) {
    throw new Error(`web/package.json "version" must be major.minor.patch, e.g. 0.2.0 (found ${JSON.stringify(value)})`);
  }
  return value;
}

/** The version written in web/package.json. */
export function packageAppVersion() {
  const text = readFileSync(new URL('../package.json', import.meta.url), 'utf8');
  return checkedAppVersion(JSON.parse(text).version);
}
