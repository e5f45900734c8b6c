/**
 * A failed service call. The message is the text shown to the trainee; `status` is absent when the
 * service could not be reached, `code` when the reply carried none.
 */
export class ApiError extends Error {
  readonly code: string | undefined;
  readonly status: number | undefined;

  constructor(
    message: string,
    options: { code?: string | undefined; status?: number | undefined } = {},
  ) {
    super(message);
    this.name = 'ApiError';
    this.code = options.code;
    this.status = options.status;
  }
}

export const unreachableServiceMessage = '网络连接失败，请检查服务器是否在线';
export const healthFailureMessage = '服务状态读取失败';
export const incompleteReplyMessage = '服务返回的数据不完整';
export const sessionNotStoredMessage = '本地存储空间不足，无法保存登录状态';

export function statusFailureMessage(status: number): string {
  return `请求失败：${status}`;
}

/** WebKit's own text for every transport failure; it tells the trainee nothing. */
const UNINFORMATIVE_TRANSPORT_MESSAGE = 'Load failed';

export function transportFailureMessage(cause: unknown): string {
  const detail = cause instanceof Error ? cause.message : typeof cause === 'string' ? cause : '';
  if (detail.trim() === '' || detail === UNINFORMATIVE_TRANSPORT_MESSAGE)
    return unreachableServiceMessage;
  return `${unreachableServiceMessage}（${detail}）`;
}
