/// <reference types="vite/client" />

/** The training service's base address, fixed at build time (see build/api-base.js). */
declare const __KOBREL_API_BASE__: string;

/** The application's version, the "version" of package.json (see build/app-version.js). */
declare const __KOBREL_APP_VERSION__: string;
