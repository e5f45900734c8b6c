import { useLayoutEffect, useRef, useState, type RefObject } from 'react';
import type { TextSize } from '../label-space';
import type { MeasureText } from './panel-labels';

// The panels' texts: 10 units high, bold, in the family the panel inherits (the style sheet's
// rule for the panels' texts).
const fontSize = 10;

/** Without a canvas to measure on (as under a test's DOM), digits of about 0.6 em stand in. */
function estimated(text: string): TextSize {
  return { width: text.length * 0.6 * fontSize, ascent: 0.75 * fontSize, descent: 0.2 * fontSize };
}

const measured = new Map<string, TextSize>();
let measuringContext: OffscreenCanvasRenderingContext2D | null | undefined;

function context(): OffscreenCanvasRenderingContext2D | null {
  if (measuringContext === undefined) {
    measuringContext =
      typeof OffscreenCanvas === 'undefined' ? null : new OffscreenCanvas(1, 1).getContext('2d');
  }
  return measuringContext;
}

/** Measures texts in the panels' font of `family`, in drawing units; sizes are kept by text. */
function measureIn(family: string): MeasureText {
  const font = `700 ${fontSize}px ${family}`;
  return (text) => {
    const key = `${family}\n${text}`;
    const known = measured.get(key);
    if (known !== undefined) return known;
    const ctx = context();
    let size = estimated(text);
    if (ctx !== null && family !== '') {
      ctx.font = font;
      const metrics = ctx.measureText(text);
      size = {
        width: metrics.width,
        ascent: metrics.actualBoundingBoxAscent,
        descent: metrics.actualBoundingBoxDescent,
      };
    }
    // Axis texts are numbers, so the kept sizes stay few; a bound keeps them so.
    if (measured.size > 2000) measured.clear();
    measured.set(key, size);
    return size;
  };
}

export interface PanelLabelRoom {
  /** Put on the panel's element. */
  ref: RefObject<HTMLDivElement>;
  /** How far the caption reaches into the drawing, in drawing units; 0 before the panel is laid out. */
  captionDepth: number;
  measure: MeasureText;
}

/**
 * What a panel's texts need to know of its element: the drawing (`viewHeight` units high) is
 * stretched to the panel while the caption keeps its own height, so the caption's depth in drawing
 * units follows the panel's height; it is measured before the panel is painted and again whenever
 * the panel is resized.
 */
export function usePanelLabelRoom(viewHeight: number): PanelLabelRoom {
  const ref = useRef<HTMLDivElement>(null);
  const [captionDepth, setCaptionDepth] = useState(0);
  const [measure, setMeasure] = useState<MeasureText>(() => estimated);
  useLayoutEffect(() => {
    const panel = ref.current;
    if (panel === null) return undefined;
    const family = getComputedStyle(panel).fontFamily;
    setMeasure(() => measureIn(family));
    const caption = panel.querySelector(':scope > .securities-panel-title');
    const update = () => {
      const height = panel.clientHeight;
      const depth =
        caption instanceof HTMLElement && height > 0
          ? (caption.offsetHeight / height) * viewHeight
          : 0;
      setCaptionDepth((old) => (Math.abs(old - depth) < 0.01 ? old : depth));
    };
    update();
    if (typeof ResizeObserver === 'undefined') return undefined;
    const observer = new ResizeObserver(update);
    observer.observe(panel);
    if (caption !== null) observer.observe(caption);
    return () => observer.disconnect();
  }, [viewHeight]);
  return { ref, captionDepth, measure };
}
