import type { Account } from '../../api/service-types';

function text(value: unknown): string {
  return typeof value === 'string' ? value : '';
}

/** The trimmed name, else the e-mail, else the phone, else "未命名用户". */
export function accountDisplayName(account: Account): string {
  return text(account.name).trim() || text(account.email) || text(account.phone) || '未命名用户';
}

/** The e-mail, else the phone, else "未绑定联系方式". */
export function accountContactLine(account: Account): string {
  return text(account.email) || text(account.phone) || '未绑定联系方式';
}
