import { describe, expect, it } from 'vitest';
import {
  defaultThemeSettings,
  normalizeThemeSettings,
  themeColorGroups,
  themeColorKeys,
  themeCustomProperties,
  validHexColor,
} from './theme-settings';

const orderedKeys = [
  'appBackground',
  'chartBackground',
  'panelBackground',
  'panelHeaderBackground',
  'borderColor',
  'gridColor',
  'textColor',
  'mutedTextColor',
  'accentColor',
  'upColor',
  'downColor',
  'volumeUpColor',
  'volumeDownColor',
  'volumeMa5Color',
  'volumeMa10Color',
  'macdDifColor',
  'macdDeaColor',
  'macdUpColor',
  'macdDownColor',
  'kdjKColor',
  'kdjDColor',
  'kdjJColor',
];

describe('theme settings', () => {
  it('has the 22 keys in order, in the defaults, the normalised theme and the editor groups', () => {
    expect(Object.keys(defaultThemeSettings)).toEqual(orderedKeys);
    expect(themeColorKeys).toEqual(orderedKeys);
    expect(
      Object.keys(normalizeThemeSettings({ kdjJColor: '#000000', appBackground: '#111111' })),
    ).toEqual(orderedKeys);
    expect(themeColorGroups.flatMap((group) => group.colors.map((color) => color.key))).toEqual(
      orderedKeys,
    );
  });

  it.each<[unknown, string]>([
    ['#ABCDEF', '#ABCDEF'],
    ['#a1b2c3', '#a1b2c3'],
    ['#abc', '#ff3b3b'],
    ['abcdef', '#ff3b3b'],
    [123, '#ff3b3b'],
    ['#abcdef\n', '#ff3b3b'],
    ['#abcdefab', '#ff3b3b'],
    [undefined, '#ff3b3b'],
  ])('upColor %j → %s', (upColor, expected) => {
    expect(validHexColor(upColor, '#ff3b3b')).toBe(expected);
    expect(normalizeThemeSettings({ upColor }).upColor).toBe(expected);
  });

  it.each([undefined, null, 'theme', [1, 2]])('gives the defaults for %j', (value) => {
    expect(normalizeThemeSettings(value)).toEqual(defaultThemeSettings);
  });

  it('drops keys that are not theme colours', () => {
    expect(normalizeThemeSettings({ extra: '#000000', upColor: '#000000' })).toEqual({
      ...defaultThemeSettings,
      upColor: '#000000',
    });
    expect('extra' in normalizeThemeSettings({ extra: '#000000' })).toBe(false);
  });

  it('publishes the first eleven colours as custom properties', () => {
    expect(themeCustomProperties({ ...defaultThemeSettings, downColor: '#000001' })).toEqual({
      '--bg': '#20242c',
      '--chart-bg': '#20242c',
      '--panel': '#20242c',
      '--panel-2': '#20242c',
      '--line': '#2b4b5d',
      '--grid': '#294554',
      '--text': '#ffffff',
      '--muted': '#ffffff',
      '--yellow': '#fff52b',
      '--red': '#ff3b3b',
      '--cyan': '#000001',
    });
  });
});
