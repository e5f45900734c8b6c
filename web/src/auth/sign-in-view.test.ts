import { describe, expect, it } from 'vitest';
import type { AuthMethod, AuthMode } from './sign-in-form';
import { optionsRow, phoneTab, submitLabel, visibleFields } from './sign-in-view';

type Case = [AuthMode, AuthMethod, boolean];

describe('visibleFields', () => {
  // nickname, e-mail, phone + SMS code, e-mail code, password caption, confirmation
  it.each<[...Case, [boolean, boolean, boolean, boolean, string | null, boolean]]>([
    ['login', 'email', false, [false, true, false, false, '密码', false]],
    ['login', 'phone', false, [false, false, true, false, null, false]],
    ['signup', 'email', false, [true, true, false, false, '密码', false]],
    ['signup', 'phone', false, [true, false, true, false, null, false]],
    ['reset', 'email', false, [false, true, false, false, null, false]],
    ['reset', 'email', true, [false, true, false, true, '新密码', true]],
    ['reset', 'phone', false, [false, true, false, false, null, false]],
    ['reset', 'phone', true, [false, true, false, true, '新密码', true]],
  ])('%s / %s / code sent %s', (mode, method, codeSent, expected) => {
    const fields = visibleFields({ mode, method, codeSent });
    expect([
      fields.nickname,
      fields.email,
      fields.phone,
      fields.emailCode,
      fields.password,
      fields.confirmation,
    ]).toEqual(expected);
  });
});

describe('submitLabel', () => {
  it.each<[...Case, string]>([
    ['login', 'email', false, '登录客户端'],
    ['signup', 'email', false, '注册并登录'],
    ['login', 'phone', false, '验证码登录'],
    ['signup', 'phone', false, '验证并注册'],
    ['reset', 'email', false, '发送邮箱验证码'],
    ['reset', 'phone', true, '验证并重置密码'],
  ])('%s / %s / code sent %s: %s', (mode, method, codeSent, label) => {
    expect(submitLabel({ mode, method, codeSent }, false)).toBe(label);
    expect(submitLabel({ mode, method, codeSent }, true)).toBe('正在处理…');
  });
});

describe('optionsRow', () => {
  it.each<[...Case, boolean, string | null]>([
    ['login', 'email', false, true, '忘记密码？'],
    ['signup', 'email', false, true, '忘记密码？'],
    ['login', 'phone', false, false, null],
    ['signup', 'phone', false, false, null],
    ['reset', 'phone', false, true, '返回登录'],
    ['reset', 'email', true, true, '重新发送验证码'],
  ])('%s / %s / code sent %s', (mode, method, codeSent, remember, link) => {
    const row = optionsRow({ mode, method, codeSent });
    expect(row.remember).toBe(remember);
    expect(row.link?.label ?? null).toBe(link);
  });
});

describe('phoneTab', () => {
  it.each([
    [false, false, { label: '手机验证码', disabled: true, title: '短信服务开通后即可使用' }],
    [
      false,
      true,
      { label: '手机验证码（暂未开放）', disabled: true, title: '短信服务开通后即可使用' },
    ],
    [true, true, { label: '手机验证码', disabled: false, title: '手机号验证码登录' }],
  ])('available %s, checked %s', (available, checked, tab) => {
    expect(phoneTab(available, checked)).toEqual(tab);
  });
});
