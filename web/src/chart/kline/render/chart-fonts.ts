export interface ChartFonts {
  /** Base font size in CSS pixels. */
  baseSize: number;
  base: string;
  boldBase: string;
  boldLabel: string;
}

const family = 'ui-monospace, SFMono-Regular, Menlo, monospace';

/** Fonts grow with wide windows (up to 1.35×) and are a size larger where Windows renders them. */
export function chartFonts(windowInnerWidth: number, userAgent: string): ChartFonts {
  const scale = Math.min(1.35, Math.max(1, windowInnerWidth / 1422));
  const baseSize = (userAgent.includes('Windows') ? 12 : 11) * scale;
  const base = `${baseSize.toFixed(1)}px ${family}`;
  return {
    baseSize,
    base,
    boldBase: `700 ${base}`,
    boldLabel: `700 ${(11 * scale).toFixed(1)}px ${family}`,
  };
}
