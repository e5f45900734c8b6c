// Records exchanged with the training service that are not market data. Fields the front end does
// not read are kept wherever the whole object is kept.

/** The signed-in user; kept whole, of which the front end reads name, email and phone. */
export interface Account {
  name?: string;
  email?: string;
  phone?: string;
  [field: string]: unknown;
}

export interface AuthResponse {
  token: string;
  user: Account;
}

export interface MeResponse {
  user: Account;
  /** A renewed token, when the service issued one. */
  token?: string;
}

export interface ApiErrorBody {
  error?: string;
  code?: string;
}

export interface ServiceCapabilities {
  email: boolean;
  sms: boolean;
}

export interface DownloadAsset {
  /** An absolute http(s) address or a path on the service. */
  url: string;
  name: string;
}

export interface ReleaseInfo {
  version: string;
  minimumVersion: string;
  forceUpdate: boolean;
  releaseNotes: string;
  windows: DownloadAsset;
  mac: DownloadAsset;
}

export type FeedbackCategory = 'bug' | 'data' | 'suggestion' | 'other';

export interface FeedbackReport {
  category: FeedbackCategory;
  message: string;
  appVersion: string;
  platform: string;
  userAgent: string;
}

/** The two bar periods the front end requests. */
export type BarRequestPeriod = 'day' | 'minute1';
