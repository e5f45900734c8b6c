// The three autoplay intervals, in the order the speed button moves through them.

export const initialAutoplayMs = 700;

export function nextAutoplayMs(current: number): number {
  if (current === 700) return 300;
  if (current === 300) return 1200;
  return 700;
}

export function autoplaySpeedLabel(current: number): string {
  if (current === 300) return '快';
  if (current === 1200) return '慢';
  return '中';
}
