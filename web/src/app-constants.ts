// The constants the front end shares: every address, storage key and fixed value that more than one
// module relies on lives here, so a change is made in one place. What the trainee sets lives in the
// stored document (chart-settings, theme-settings), never here.

/**
 * The training service's base address as the build fixed it (`KOBREL_API_BASE`, else the stand-in
 * service's address); the build already refuses plain http to anything but loopback.
 */
export const configuredApiBase: string = __KOBREL_API_BASE__;

/** Local storage keys. Older keys keep their word so documents of earlier versions are found. */
export const tokenStorageKey = 'kobrel-token';
export const userStorageKey = 'kobrel-user';
export const stateStorageKey = 'marvane-state-v1';
/** Where an unreadable state document is kept before a save could overwrite it. */
export const stateBackupStorageKey = 'marvane-state-v1-unreadable';
export const lastErrorStorageKey = 'marvane-last-error';
export const lastEmailStorageKey = 'kobrel-last-email';
export const rememberPasswordStorageKey = 'kobrel-remember-password';
export const lastPhoneStorageKey = 'kobrel-last-phone';
/** Clear-text password left by earlier versions; read once, then removed. */
export const legacySavedPasswordStorageKey = 'kobrel-saved-password';

export const productName = 'Kobrel';
/** The program's own locale for numbers: the system's (a C locale groups no digits) is never asked. */
export const displayLocale = 'zh-CN';
/** The version the host reports in this build, and the answer when the host cannot be asked. */
export const fallbackAppVersion: string = __KOBREL_APP_VERSION__;
/** The page command that answers the application version. */
export const appVersionCommand = 'plugin:app|version';
export const brandIconPath = '/brand/kobrel-icon.png';

/** Bare numeric e-mail names (5 to 12 digits) are completed with this domain. */
export const defaultMailDomain = 'qq.com';
export const exampleEmailAddress = `12345678@${defaultMailDomain}`;
