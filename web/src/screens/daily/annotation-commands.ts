// The drawings of a session, changed as whole new lists: the screen makes the record from what
// the chart reports and hands every change to the root.

import type {
  ChartAnnotation,
  ChartAnnotationPoint,
  ChartAnnotationType,
} from '../../chart/kline/model/chart-types';
import type { Annotation } from '../../engine/annotation';
import type { EngineEnv } from '../../engine/engine-env';

/** The creation time in milliseconds, a hyphen and a pseudo-random number in [0, 1). */
export function annotationId(now: number, random: number): string {
  return `${now}-${random}`;
}

export function addAnnotation(
  list: readonly Annotation[],
  type: ChartAnnotationType,
  points: readonly [ChartAnnotationPoint, ChartAnnotationPoint],
  color: string,
  sessionId: string,
  env: EngineEnv,
): Annotation[] {
  const now = env.now();
  const record: Annotation = {
    id: annotationId(now, env.random()),
    sessionId,
    type,
    color,
    points: points.map(({ barIndex, price }) => ({ barIndex, price })),
    createdAt: new Date(now).toISOString(),
  };
  return [...list, record];
}

export function deleteAnnotation(list: readonly Annotation[], id: string): Annotation[] {
  return list.filter((entry) => entry.id !== id);
}

/** A moved or reshaped drawing keeps its record; only the points the chart reports are new. */
export function moveAnnotation(list: readonly Annotation[], moved: ChartAnnotation): Annotation[] {
  return list.map((entry) =>
    entry.id === moved.id
      ? { ...entry, points: moved.points.map(({ barIndex, price }) => ({ barIndex, price })) }
      : entry,
  );
}

export function undoAnnotation(list: readonly Annotation[]): Annotation[] {
  return list.slice(0, -1);
}
