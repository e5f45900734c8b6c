import { describe, expect, it } from 'vitest';
import type { ReleaseInfo } from '../api/service-types';
import { resolveDownloadUrl } from './download-url';
import { checkForUpdate, decideUpdate } from './update-check';
import { compareVersions } from './version-compare';

describe('compareVersions', () => {
  it.each([
    ['v1.2', '1.2.0', 0],
    ['V2.0', 'v2', 0],
    ['1.10.0', '1.9.9', 1],
    ['0.1.0', '0.1.1', -1],
    ['1.2.3-beta.1', '1.2.3', 1],
    ['1.2.3-2', '1.2.3', 1],
    ['1.2.3-beta.1', '1.2.3-beta.2', -1],
    ['1.2.3-rc', '1.2.3', 0],
    ['1..2', '1.0.2', 0],
    ['', '0.0.0', 0],
    ['2', '1.99.99', 1],
  ])('%s against %s is %i', (a, b, expected) => {
    expect(compareVersions(a, b)).toBe(expected);
  });
});

const release = (fields: Partial<ReleaseInfo> = {}): ReleaseInfo => ({
  version: '0.2.0',
  minimumVersion: '0.1.0',
  forceUpdate: false,
  releaseNotes: '修复若干问题',
  windows: { url: '/downloads/kobrel-0.2.0.exe', name: 'Windows 版' },
  mac: { url: '/downloads/kobrel-0.2.0.dmg', name: 'macOS 版' },
  ...fields,
});

describe('the update decision', () => {
  it.each([
    ['a newer release above the minimum', release(), false],
    ['a running version below the minimum', release({ minimumVersion: '0.1.5' }), true],
    ['a forced release', release({ forceUpdate: true, minimumVersion: '0.0.1' }), true],
    [
      'a release without a minimum',
      release({ minimumVersion: undefined as unknown as string }),
      false,
    ],
  ])('%s', (_name, info, mandatory) => {
    expect(decideUpdate('0.1.0', info)).toEqual({ release: info, mandatory });
  });

  it.each([
    ['the same version, even when forced', release({ version: '0.1.0', forceUpdate: true })],
    ['an older release', release({ version: '0.0.9' })],
    ['a release without a version', release({ version: undefined as unknown as string })],
  ])('no card for %s', (_name, info) => {
    expect(decideUpdate('0.1.0', info)).toBeNull();
  });

  it('asks both sources and ends quietly when the release request fails', async () => {
    await expect(
      checkForUpdate({ appVersion: async () => '0.1.0', latestRelease: async () => release() }),
    ).resolves.toMatchObject({ mandatory: false });
    await expect(
      checkForUpdate({
        appVersion: async () => '0.1.0',
        latestRelease: async () => {
          throw new Error('网络连接失败，请检查服务器是否在线');
        },
      }),
    ).resolves.toBeNull();
  });
});

describe('resolveDownloadUrl', () => {
  const base = 'http://127.0.0.1:8650';
  it.each([
    ['/downloads/a.exe', `${base}/downloads/a.exe`],
    ['downloads/a.exe', `${base}/downloads/a.exe`],
    ['HTTPS://cdn.example.com/a.exe', 'HTTPS://cdn.example.com/a.exe'],
    ['http://cdn.example.com/a.dmg', 'http://cdn.example.com/a.dmg'],
    ['javascript:alert(1)', `${base}/javascript:alert(1)`],
    ['JavaScript://%0aalert(1)', `${base}/JavaScript://%0aalert(1)`],
    ['data:text/html,<b>x</b>', `${base}/data:text/html,<b>x</b>`],
    ['//evil.example.com/a.exe', `${base}//evil.example.com/a.exe`],
    ['https:evil.example.com', `${base}/https:evil.example.com`],
  ])('%s opens %s', (url, expected) => {
    const resolved = resolveDownloadUrl(url);
    expect(resolved).toBe(expected);
    expect(new URL(resolved).protocol).toMatch(/^https?:$/);
  });
});
