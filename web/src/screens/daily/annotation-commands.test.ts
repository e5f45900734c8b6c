import { describe, expect, it } from 'vitest';
import type { Annotation } from '../../engine/annotation';
import { fixedEnv } from '../../testing/fixed-env';
import {
  addAnnotation,
  deleteAnnotation,
  moveAnnotation,
  undoAnnotation,
} from './annotation-commands';

const now = Date.UTC(2026, 0, 2, 3, 4, 5, 678);
const env = fixedEnv([0.25, 0.123456789], now);
const points = [
  { barIndex: 220, price: 10.5 },
  { barIndex: 240, price: 11.25 },
] as const;

describe('drawings', () => {
  it('are made from the tool, the points, the colour, the session and the clock', () => {
    const first = addAnnotation([], 'trend', points, '#f0d34f', 's1', env);
    const both = addAnnotation(first, 'rect', points, '#00ff00', 's1', env);
    expect(both).toEqual([
      {
        id: `${now}-0.25`,
        sessionId: 's1',
        type: 'trend',
        color: '#f0d34f',
        points: [...points],
        createdAt: '2026-01-02T03:04:05.678Z',
      },
      {
        id: `${now}-0.123456789`,
        sessionId: 's1',
        type: 'rect',
        color: '#00ff00',
        points: [...points],
        createdAt: '2026-01-02T03:04:05.678Z',
      },
    ]);
    expect(first).toHaveLength(1);
  });

  it('are deleted by id, moved in place keeping the record, and undone from the end', () => {
    const list: Annotation[] = addAnnotation(
      addAnnotation([], 'trend', points, '#f0d34f', 's1', env),
      'polyline',
      points,
      '#ffffff',
      's1',
      env,
    );
    const [a, b] = list as [Annotation, Annotation];
    expect(deleteAnnotation(list, a.id)).toEqual([b]);
    const moved = moveAnnotation(list, {
      id: a.id,
      type: 'trend',
      color: '#000000',
      points: [
        { barIndex: 1, price: 2 },
        { barIndex: 3, price: 4 },
      ],
    });
    expect(moved).toEqual([
      {
        ...a,
        points: [
          { barIndex: 1, price: 2 },
          { barIndex: 3, price: 4 },
        ],
      },
      b,
    ]);
    expect(undoAnnotation(list)).toEqual([a]);
    expect(undoAnnotation([])).toEqual([]);
  });
});
