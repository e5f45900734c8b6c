/**
 * 1 when version `a` is higher than `b`, −1 when lower, 0 when equal. A leading "v" is ignored, "."
 * and "-" both separate parts, a part that is not a number counts as 0 and so does a missing one;
 * a pre-release suffix therefore reads as further parts ("1.2.3-beta.1" is 1, 2, 3, 0, 1).
 */
export function compareVersions(a: string, b: string): -1 | 0 | 1 {
  const left = versionParts(a);
  const right = versionParts(b);
  const length = Math.max(left.length, right.length);
  for (let index = 0; index < length; index += 1) {
    const x = left[index] ?? 0;
    const y = right[index] ?? 0;
    if (x > y) return 1;
    if (x < y) return -1;
  }
  return 0;
}

function versionParts(version: string): number[] {
  const text = String(version ?? '').replace(/^[vV]/, '');
  return text.split(/[.-]/).map((part) => {
    const value = /^\d+$/.test(part.trim()) ? Number(part.trim()) : 0;
    return Number.isFinite(value) ? value : 0;
  });
}
