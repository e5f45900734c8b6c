const LABELS: Readonly<Record<string, string>> = {
  'first-board': '首板',
  'consecutive-board': '连板',
  'failed-board': '炸板',
};

/** "全部形态" for "all" and for anything unknown. */
export function limitUpPatternLabel(pattern: string): string {
  return Object.hasOwn(LABELS, pattern) ? LABELS[pattern] : '全部形态';
}
