import type { Bar } from './market-types';

/** Where a bar of a display period came from in the list it was made from. */
export interface SourceRange {
  /** Index in the input list of the first input bar merged into this one. */
  sourceStartIndex: number;
  /** Index in the input list of the last input bar merged into this one (inclusive). */
  sourceEndIndex: number;
}

/** A bar of a display period; keeps every field of the bars it was made from. */
export type PeriodBar<T extends Bar = Bar> = T & SourceRange;
