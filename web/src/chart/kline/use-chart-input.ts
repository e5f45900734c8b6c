import {
  useEffect,
  useRef,
  type MouseEvent as ReactMouseEvent,
  type PointerEvent as ReactPointerEvent,
  type RefObject,
} from 'react';
import type { ChartGeometry } from './model/chart-geometry';
import {
  doubleClick,
  isChartKey,
  leavePointer,
  movePointer,
  pressKey,
  pressPointer,
  releasePointer,
  wheel,
  type ChartReport,
  type InteractionContext,
  type InteractionState,
} from './model/chart-interaction';
import type { ScreenPoint } from './model/chart-types';

export interface ChartInputSource {
  canvasRef: RefObject<HTMLCanvasElement>;
  /** The view state as it is now. */
  state: () => InteractionState;
  /** Takes the view state an input led to. */
  apply: (next: InteractionState) => void;
  /** Hands a drawing made, changed or deleted to the caller. */
  report: (outcome: ChartReport | null) => void;
  geometry: () => ChartGeometry;
  context: () => InteractionContext;
}

export interface CanvasHandlers {
  onPointerDown: (event: ReactPointerEvent<HTMLCanvasElement>) => void;
  onPointerMove: (event: ReactPointerEvent<HTMLCanvasElement>) => void;
  onPointerUp: (event: ReactPointerEvent<HTMLCanvasElement>) => void;
  onPointerCancel: () => void;
  onPointerLeave: () => void;
  onDoubleClick: (event: ReactMouseEvent<HTMLCanvasElement>) => void;
}

function isTextTarget(target: EventTarget | null): boolean {
  if (!(target instanceof HTMLElement)) return false;
  return (
    target.tagName === 'INPUT' ||
    target.tagName === 'TEXTAREA' ||
    target.tagName === 'SELECT' ||
    target.isContentEditable
  );
}

function pointOf(event: { clientX: number; clientY: number; currentTarget: Element }): ScreenPoint {
  const rect = event.currentTarget.getBoundingClientRect();
  return { x: event.clientX - rect.left, y: event.clientY - rect.top };
}

/**
 * Pointer, wheel and keys, turned into view states by the pure interaction model. The window's key
 * listener and the canvas's wheel listener are installed once and read the latest source.
 */
export function useChartInput(source: ChartInputSource): CanvasHandlers {
  const sourceRef = useRef(source);
  sourceRef.current = source;
  const { canvasRef } = source;

  // Keys act anywhere in the window while the chart is mounted, except while typing.
  useEffect(() => {
    const onKey = (event: KeyboardEvent) => {
      if (!isChartKey(event.key) || isTextTarget(event.target)) return;
      const current = sourceRef.current;
      const outcome = pressKey(current.state(), event.key, current.geometry());
      if (outcome === null) return;
      event.preventDefault();
      current.apply(outcome.state);
      current.report(outcome.report);
    };
    window.addEventListener('keydown', onKey);
    return () => window.removeEventListener('keydown', onKey);
  }, []);

  // React's wheel listener is passive; the page must not scroll while the chart zooms.
  useEffect(() => {
    const canvas = canvasRef.current;
    if (canvas === null) return undefined;
    const onWheel = (event: WheelEvent) => {
      event.preventDefault();
      const current = sourceRef.current;
      const rect = canvas.getBoundingClientRect();
      current.apply(
        wheel(current.state(), event.deltaY, event.clientX - rect.left, current.geometry()),
      );
    };
    canvas.addEventListener('wheel', onWheel, { passive: false });
    return () => canvas.removeEventListener('wheel', onWheel);
  }, [canvasRef]);

  const leave = () => {
    const current = sourceRef.current;
    current.apply(leavePointer(current.state()));
  };
  return {
    onPointerDown: (event) => {
      if (event.button !== 0) return;
      const current = sourceRef.current;
      const next = pressPointer(current.state(), pointOf(event), current.context());
      if (next === null) return;
      event.currentTarget.setPointerCapture?.(event.pointerId);
      current.apply(next);
    },
    onPointerMove: (event) => {
      const current = sourceRef.current;
      current.apply(movePointer(current.state(), pointOf(event), current.context()));
    },
    onPointerUp: (event) => {
      const current = sourceRef.current;
      if (current.state().drag === null) return;
      const outcome = releasePointer(current.state(), pointOf(event), current.context());
      if (event.currentTarget.hasPointerCapture?.(event.pointerId))
        event.currentTarget.releasePointerCapture(event.pointerId);
      current.apply(outcome.state);
      current.report(outcome.report);
    },
    onPointerCancel: leave,
    onPointerLeave: leave,
    onDoubleClick: (event) => {
      const current = sourceRef.current;
      current.apply(doubleClick(current.state(), pointOf(event), current.geometry()));
    },
  };
}
