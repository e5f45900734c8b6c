// The colour theme of the training screens and charts. Persisted in the app document; anything read
// back goes through `normalizeThemeSettings`, so a screen can rely on 22 valid "#rrggbb" colours.

export interface ThemeSettings {
  appBackground: string;
  chartBackground: string;
  panelBackground: string;
  panelHeaderBackground: string;
  borderColor: string;
  gridColor: string;
  textColor: string;
  mutedTextColor: string;
  accentColor: string;
  upColor: string;
  downColor: string;
  volumeUpColor: string;
  volumeDownColor: string;
  volumeMa5Color: string;
  volumeMa10Color: string;
  macdDifColor: string;
  macdDeaColor: string;
  macdUpColor: string;
  macdDownColor: string;
  kdjKColor: string;
  kdjDColor: string;
  kdjJColor: string;
}

export type ThemeColorKey = keyof ThemeSettings;

/** Also the key order of every normalised theme. */
export const defaultThemeSettings: Readonly<ThemeSettings> = Object.freeze({
  appBackground: '#20242c',
  chartBackground: '#20242c',
  panelBackground: '#20242c',
  panelHeaderBackground: '#20242c',
  borderColor: '#2b4b5d',
  gridColor: '#294554',
  textColor: '#ffffff',
  mutedTextColor: '#ffffff',
  accentColor: '#fff52b',
  upColor: '#ff3b3b',
  downColor: '#27e2e4',
  volumeUpColor: '#ff3b3b',
  volumeDownColor: '#27e2e4',
  volumeMa5Color: '#ffffff',
  volumeMa10Color: '#fff52b',
  macdDifColor: '#ffffff',
  macdDeaColor: '#fff52b',
  macdUpColor: '#ff3b3b',
  macdDownColor: '#27e2e4',
  kdjKColor: '#ffffff',
  kdjDColor: '#fff52b',
  kdjJColor: '#ff22e6',
});

export const themeColorKeys: readonly ThemeColorKey[] = Object.freeze(
  Object.keys(defaultThemeSettings) as ThemeColorKey[],
);

export interface ThemeColorGroup {
  title: string;
  colors: readonly { key: ThemeColorKey; label: string }[];
}

/** The colour editor's groups, in display order. */
export const themeColorGroups: readonly ThemeColorGroup[] = [
  {
    title: '界面',
    colors: [
      { key: 'appBackground', label: '整体背景' },
      { key: 'chartBackground', label: 'K线背景' },
      { key: 'panelBackground', label: '面板背景' },
      { key: 'panelHeaderBackground', label: '栏目标题' },
      { key: 'borderColor', label: '边框' },
      { key: 'gridColor', label: '网格线' },
      { key: 'textColor', label: '主要文字' },
      { key: 'mutedTextColor', label: '次要文字' },
      { key: 'accentColor', label: '强调色' },
    ],
  },
  {
    title: '行情',
    colors: [
      { key: 'upColor', label: '上涨K线' },
      { key: 'downColor', label: '下跌K线' },
      { key: 'volumeUpColor', label: '上涨成交量' },
      { key: 'volumeDownColor', label: '下跌成交量' },
      { key: 'volumeMa5Color', label: '量MA5' },
      { key: 'volumeMa10Color', label: '量MA10' },
    ],
  },
  {
    title: 'MACD / KDJ',
    colors: [
      { key: 'macdDifColor', label: 'DIF线' },
      { key: 'macdDeaColor', label: 'DEA线' },
      { key: 'macdUpColor', label: 'MACD正柱' },
      { key: 'macdDownColor', label: 'MACD负柱' },
      { key: 'kdjKColor', label: 'K线' },
      { key: 'kdjDColor', label: 'D线' },
      { key: 'kdjJColor', label: 'J线' },
    ],
  },
];

/**
 * The style sheet's custom properties that the training screens set inline from the theme (the
 * first eleven theme colours).
 */
export const themeCustomPropertyNames: Readonly<Partial<Record<ThemeColorKey, string>>> =
  Object.freeze({
    appBackground: '--bg',
    chartBackground: '--chart-bg',
    panelBackground: '--panel',
    panelHeaderBackground: '--panel-2',
    borderColor: '--line',
    gridColor: '--grid',
    textColor: '--text',
    mutedTextColor: '--muted',
    accentColor: '--yellow',
    upColor: '--red',
    downColor: '--cyan',
  });

/** The custom properties of a theme, ready to spread into an inline style. */
export function themeCustomProperties(theme: ThemeSettings): Record<string, string> {
  const properties: Record<string, string> = {};
  for (const key of themeColorKeys) {
    const name = themeCustomPropertyNames[key];
    if (name !== undefined) properties[name] = theme[key];
  }
  return properties;
}

const HEX_COLOR = /^#[0-9a-fA-F]{6}$/;

/** The value when it is "#" and exactly six hex digits (case kept as given), else the fallback. */
export function validHexColor(value: unknown, fallback: string): string {
  return typeof value === 'string' && HEX_COLOR.test(value) ? value : fallback;
}

/** A complete theme with exactly the 22 keys, in order; anything invalid falls back to its default. */
export function normalizeThemeSettings(value: unknown): ThemeSettings {
  const source =
    typeof value === 'object' && value !== null && !Array.isArray(value)
      ? (value as Record<string, unknown>)
      : {};
  const theme = { ...defaultThemeSettings };
  for (const key of themeColorKeys) {
    theme[key] = validHexColor(source[key], defaultThemeSettings[key]);
  }
  return theme;
}
