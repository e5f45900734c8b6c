// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';

import { insideHost, invokeHost } from './host-bridge';

afterEach(() => {
  delete window.__KOBREL_HOST__;
});

describe('invokeHost', () => {
  it('rejects softly outside the host', async () => {
    expect(insideHost()).toBe(false);
    await expect(invokeHost('plugin:app|version')).rejects.toThrow(
      'not running inside the desktop host',
    );
  });

  it('passes the command and its arguments to the injected entry and resolves with its answer', async () => {
    const invoke = vi.fn(async () => '0.1.0');
    window.__KOBREL_HOST__ = { invoke };
    expect(insideHost()).toBe(true);
    await expect(invokeHost<string>('plugin:app|version')).resolves.toBe('0.1.0');
    await invokeHost('remembered_password_store', { password: 'secret' });
    expect(invoke.mock.calls).toEqual([
      ['plugin:app|version', {}],
      ['remembered_password_store', { password: 'secret' }],
    ]);
  });

  it.each([
    ['an Error', new Error('Command plugin:app|app_show not allowed by ACL')],
    ['a bare text', 'Command plugin:app|app_show not allowed by ACL'],
  ])('turns a refusal given as %s into an Error with the host text', async (_kind, refusal) => {
    window.__KOBREL_HOST__ = { invoke: () => Promise.reject(refusal) };
    const failure = await invokeHost('plugin:app|app_show').catch((error: unknown) => error);
    expect(failure).toBeInstanceOf(Error);
    expect((failure as Error).message).toBe('Command plugin:app|app_show not allowed by ACL');
  });

  it('ignores an entry without an invoke function', async () => {
    (window as unknown as { __KOBREL_HOST__: unknown }).__KOBREL_HOST__ = { invoke: 'no' };
    expect(insideHost()).toBe(false);
    await expect(invokeHost('plugin:app|version')).rejects.toThrow();
  });
});
