// @vitest-environment jsdom
import { fireEvent, render } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import type { ReleaseInfo } from '../api/service-types';
import { UpdateCard } from './update-card';

const release: ReleaseInfo = {
  version: '0.2.0',
  minimumVersion: '0.1.0',
  forceUpdate: false,
  releaseNotes: '<b>新增</b> 分时训练',
  windows: { url: '/downloads/kobrel-0.2.0.exe', name: 'Windows 版' },
  mac: { url: 'https://cdn.example.com/kobrel-0.2.0.dmg', name: 'macOS 版' },
};

function renderOn(userAgent: string, mandatory: boolean, onClose?: () => void) {
  vi.stubGlobal('navigator', { ...navigator, userAgent });
  return render(<UpdateCard release={release} mandatory={mandatory} onClose={onClose} />).container;
}

describe('UpdateCard', () => {
  it('offers the Windows download and a later reminder', () => {
    const onClose = vi.fn();
    const root = renderOn('Mozilla/5.0 (Windows NT 10.0; Win64; x64)', false, onClose);
    const overlay = root.firstElementChild;
    expect(overlay?.className).toBe('update-overlay');
    expect(root.querySelector('section.update-card > img')?.getAttribute('src')).toBe(
      '/brand/kobrel-icon.png',
    );
    expect(root.querySelector('img')?.getAttribute('alt')).toBe('');
    expect(root.querySelector('.update-kicker')?.textContent).toBe('发现新版本');
    expect(root.querySelector('h2')?.textContent).toBe('Kobrel 0.2.0');
    expect(root.querySelector('p')?.textContent).toBe('<b>新增</b> 分时训练');
    expect(root.querySelector('p b')).toBeNull();
    expect(root.querySelector('small')).toBeNull();

    const link = root.querySelector('.update-actions a');
    expect(link?.getAttribute('href')).toBe('http://127.0.0.1:8650/downloads/kobrel-0.2.0.exe');
    expect(link?.getAttribute('target')).toBe('_blank');
    expect(link?.getAttribute('rel')).toBe('noreferrer');
    expect(link?.textContent).toBe('下载Windows 版');

    const button = root.querySelector('.update-actions button');
    expect(button?.getAttribute('type')).toBe('button');
    expect(button?.textContent).toBe('稍后提醒');
    fireEvent.click(button as Element);
    expect(onClose).toHaveBeenCalledOnce();
  });

  it('is mandatory with the other platform entry and no way to close it', () => {
    const root = renderOn('Mozilla/5.0 (X11; Linux x86_64)', true, vi.fn());
    expect(root.firstElementChild?.className).toBe('update-overlay mandatory');
    expect(root.querySelector('.update-kicker')?.textContent).toBe('必须更新');
    expect(root.querySelector('small')?.textContent).toBe('当前版本已停止使用，请升级后继续训练。');
    expect(root.querySelector('.update-actions a')?.getAttribute('href')).toBe(
      'https://cdn.example.com/kobrel-0.2.0.dmg',
    );
    expect(root.querySelector('.update-actions button')).toBeNull();
  });

  it('shows no reminder button without onClose', () => {
    const root = renderOn('Windows', false);
    expect(root.querySelector('.update-actions button')).toBeNull();
  });
});
