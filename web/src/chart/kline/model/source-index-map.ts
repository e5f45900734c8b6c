import type { BarColumns } from '../../../market/bar-columns';

/**
 * Source index → display index, built once per change of the display bars so that placing a
 * trade, a drawing or the training start is a table look-up, not a search.
 */
export interface SourceIndexMap {
  /** Entries from `length` on are spare room for appended bars. */
  table: Int32Array;
  length: number;
  firstSourceStart: number;
  displayCount: number;
}

const emptyMap: SourceIndexMap = {
  table: new Int32Array(0),
  length: 0,
  firstSourceStart: 0,
  displayCount: 0,
};

function writeRanges(table: Int32Array, bars: BarColumns, from: number): void {
  const { sourceStart, sourceEnd } = bars;
  for (let d = from; d < bars.length; d += 1) {
    // Later bars overwrite earlier ones: the last display bar that contains an index wins.
    const end = sourceEnd[d] as number;
    for (let i = Math.max(0, sourceStart[d] as number); i <= end; i += 1) table[i] = d;
  }
}

function sourceLength(bars: BarColumns, from: number, atLeast: number): number {
  let length = atLeast;
  for (let d = from; d < bars.length; d += 1) {
    const end = (bars.sourceEnd[d] as number) + 1;
    if (end > length) length = end;
  }
  return length;
}

export function buildSourceIndexMap(bars: BarColumns): SourceIndexMap {
  const n = bars.length;
  if (n === 0) return emptyMap;
  const length = sourceLength(bars, 0, 0);
  const table = new Int32Array(length);
  // A source index no display bar contains lands on the first bar when it lies before them all,
  // else on the last one.
  const firstSourceStart = bars.sourceStart[0] as number;
  table.fill(0, 0, Math.max(0, Math.min(length, firstSourceStart)));
  table.fill(n - 1, Math.max(0, firstSourceStart));
  writeRanges(table, bars, 0);
  return { table, length, firstSourceStart, displayCount: n };
}

/**
 * The map of `bars` when its first `unchanged` display bars are those `previous` was built from
 * (bars were appended, the last one may have grown). Costs O(changed bars); the table is reused,
 * so `previous` must not be read afterwards.
 */
export function extendSourceIndexMap(
  previous: SourceIndexMap,
  bars: BarColumns,
  unchanged: number,
): SourceIndexMap {
  const n = bars.length;
  if (
    n === 0 ||
    previous.displayCount === 0 ||
    unchanged <= 0 ||
    unchanged > previous.displayCount ||
    unchanged > n ||
    bars.sourceStart[0] !== previous.firstSourceStart
  ) {
    return buildSourceIndexMap(bars);
  }
  const length = sourceLength(bars, unchanged, previous.length);
  let table = previous.table;
  if (length > table.length) {
    table = new Int32Array(Math.max(length, Math.ceil(table.length * 1.5) + 64));
    table.set(previous.table.subarray(0, previous.length));
  }
  table.fill(n - 1, previous.length, length);
  writeRanges(table, bars, unchanged);
  return { table, length, firstSourceStart: previous.firstSourceStart, displayCount: n };
}

export function displayIndexOfSource(map: SourceIndexMap, sourceIndex: number): number {
  if (map.displayCount === 0) return 0;
  const i = Math.floor(sourceIndex);
  if (i >= 0 && i < map.length) return map.table[i] as number;
  return sourceIndex < map.firstSourceStart ? 0 : map.displayCount - 1;
}
