// The feedback dialog's rules: what may be sent, the report that goes out and the texts it shows.

import type { FeedbackCategory, FeedbackReport } from '../../api/service-types';

export const FEEDBACK_MIN_LENGTH = 5;
export const FEEDBACK_MAX_LENGTH = 2000;
export const feedbackSuccessText = '提交成功，感谢你的反馈。';
const feedbackFailureFallback = '提交失败，请稍后重试。';

export const feedbackCategories: readonly { value: FeedbackCategory; label: string }[] = [
  { value: 'bug', label: '功能异常' },
  { value: 'data', label: '行情数据问题' },
  { value: 'suggestion', label: '功能建议' },
  { value: 'other', label: '其他' },
];

/** Blanks around the text do not count; one report at a time. */
export function canSendFeedback(text: string, sending: boolean): boolean {
  const length = text.trim().length;
  return !sending && length >= FEEDBACK_MIN_LENGTH && length <= FEEDBACK_MAX_LENGTH;
}

export interface FeedbackEnvironment {
  platform: string;
  userAgent: string;
}

export function feedbackReport(
  category: FeedbackCategory,
  text: string,
  appVersion: string,
  environment: FeedbackEnvironment,
): FeedbackReport {
  return {
    category,
    message: text.trim(),
    appVersion,
    platform: environment.platform,
    userAgent: environment.userAgent,
  };
}

export function feedbackFailureText(error: unknown): string {
  return error instanceof Error && error.message.trim() !== ''
    ? error.message
    : feedbackFailureFallback;
}

/** The status text when there is one, else the count of typed characters (blanks included). */
export function feedbackCounter(text: string, status: string): { text: string; success: boolean } {
  if (status !== '') return { text: status, success: status.includes('成功') };
  return { text: `${text.length}/${FEEDBACK_MAX_LENGTH}`, success: false };
}

export function browserEnvironment(): FeedbackEnvironment {
  return { platform: navigator.platform ?? '', userAgent: navigator.userAgent ?? '' };
}
