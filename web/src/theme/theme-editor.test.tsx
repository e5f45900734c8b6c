// @vitest-environment jsdom
import { fireEvent, render, screen } from '@testing-library/react';
import { describe, expect, it, vi } from 'vitest';
import { ThemeEditor } from './theme-editor';
import { defaultThemeSettings, themeColorKeys, type ThemeSettings } from './theme-settings';

describe('ThemeEditor', () => {
  const settings: ThemeSettings = { ...defaultThemeSettings, kdjJColor: '#abcdef' };

  it('shows three groups with every colour, its label and its code in upper case', () => {
    const { container } = render(<ThemeEditor settings={settings} onChange={() => {}} />);
    const groups = [...container.querySelectorAll('.theme-settings > section.theme-color-group')];
    expect(groups.map((group) => group.querySelector('strong')?.textContent)).toEqual([
      '界面',
      '行情',
      'MACD / KDJ',
    ]);
    expect(groups.map((group) => group.querySelectorAll('label').length)).toEqual([9, 6, 7]);
    const inputs = [...container.querySelectorAll<HTMLInputElement>('input[type="color"]')];
    expect(inputs.map((input) => input.value)).toEqual(themeColorKeys.map((key) => settings[key]));
    const upLabel = screen.getByText('上涨K线').closest('label');
    expect(upLabel?.querySelector('code')?.textContent).toBe('#FF3B3B');
    expect(screen.getByText('J线').closest('label')?.querySelector('code')?.textContent).toBe(
      '#ABCDEF',
    );
  });

  it('reports a copy with the one changed colour', () => {
    const onChange = vi.fn();
    render(<ThemeEditor settings={settings} onChange={onChange} />);
    const input = screen.getByText('下跌K线').closest('label')?.querySelector('input');
    if (!input) throw new Error('no colour input');
    fireEvent.change(input, { target: { value: '#123456' } });
    expect(onChange).toHaveBeenCalledTimes(1);
    const reported = onChange.mock.calls[0][0] as ThemeSettings;
    expect(reported).toEqual({ ...settings, downColor: '#123456' });
    expect(reported).not.toBe(settings);
    expect(settings.downColor).toBe('#27e2e4');
  });

  it('resets to exactly the defaults', () => {
    const onChange = vi.fn();
    render(<ThemeEditor settings={settings} onChange={onChange} />);
    const button = screen.getByRole('button');
    expect(button.className).toBe('theme-reset-button');
    expect(button.getAttribute('type')).toBe('button');
    expect(button.textContent).toBe(' 恢复默认配色');
    expect(button.querySelector('svg')?.getAttribute('width')).toBe('12');
    fireEvent.click(button);
    const reported = onChange.mock.calls[0][0] as ThemeSettings;
    expect(reported).toEqual(defaultThemeSettings);
    expect(Object.keys(reported)).toEqual(themeColorKeys);
    expect(reported).not.toBe(defaultThemeSettings);
  });
});
