// Chart drawings live in data space (a source bar index and a price), never in pixels, so a change
// of display period or window size never moves them.

export type AnnotationType = 'trend' | 'polyline' | 'rect';

export interface AnnotationPoint {
  /** Index into the session's daily bars (a source index, not a display index). */
  barIndex: number;
  price: number;
}

export interface Annotation {
  id: string;
  sessionId: string;
  type: AnnotationType;
  /** "#" and six hex digits. */
  color: string;
  points: AnnotationPoint[];
  /** ISO 8601 UTC. */
  createdAt: string;
}
