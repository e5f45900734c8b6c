import { afterEach, describe, expect, it, vi } from 'vitest';
import { fallbackAppVersion } from '../app-constants';

afterEach(() => {
  vi.doUnmock('./host-bridge');
  vi.resetModules();
});

async function versionWith(answer: () => Promise<unknown>): Promise<string> {
  const invokeHost = vi.fn(answer);
  vi.doMock('./host-bridge', () => ({ invokeHost }));
  const { getAppVersion } = await import('./app-version');
  const version = await getAppVersion();
  expect(invokeHost).toHaveBeenCalledWith('plugin:app|version');
  return version;
}

describe('getAppVersion', () => {
  it('answers what the host reports', async () => {
    expect(await versionWith(async () => '0.3.1')).toBe('0.3.1');
  });

  it.each([
    ['the host refuses', async () => Promise.reject(new Error('not allowed'))],
    ['the host answers nothing usable', async () => ({ version: 1 })],
    ['the host answers a blank text', async () => ' '],
  ])("falls back to the build's own version when %s", async (_name, answer) => {
    expect(await versionWith(answer)).toBe(fallbackAppVersion);
  });

  it('falls back outside the host', async () => {
    const { getAppVersion } = await import('./app-version');
    await expect(getAppVersion()).resolves.toBe(fallbackAppVersion);
  });
});
