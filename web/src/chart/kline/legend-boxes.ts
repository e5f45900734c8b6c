import { useLayoutEffect, useRef, useState, type RefObject } from 'react';
import type { Box } from '../label-space';

/** The legend laid over the price pane; the other legends lie over the lower panes, where no text is placed. */
const priceLegendSelector = ':scope > .ma-legend';

/** The legend's extent in the canvas's CSS pixels (the canvas fills the shell), or none while it is empty. */
function measure(shell: HTMLElement | null): Box[] {
  const legend = shell?.querySelector(priceLegendSelector);
  if (!(legend instanceof HTMLElement) || legend.offsetWidth === 0 || legend.offsetHeight === 0)
    return [];
  const left = legend.offsetLeft;
  const top = legend.offsetTop;
  return [{ left, top, right: left + legend.offsetWidth, bottom: top + legend.offsetHeight }];
}

function sameBoxes(a: readonly Box[], b: readonly Box[]): boolean {
  return (
    a.length === b.length &&
    a.every((box, i) => {
      const other = b[i];
      return (
        other !== undefined &&
        box.left === other.left &&
        box.top === other.top &&
        box.right === other.right &&
        box.bottom === other.bottom
      );
    })
  );
}

export interface LegendBoxes {
  /** The latest extents, for frames. */
  readonly current: readonly Box[];
  /** Reads them now; for a frame that must be right at once (a new backing store). */
  measureNow: () => void;
}

/**
 * The extent of the legend over the price pane, which the price pane's texts keep clear of. It is
 * read after layout, when the legend's size changes (a longer value, another font size at another
 * window width), so no frame forces a layout of its own; `onChange` is then told, before the
 * browser paints.
 */
export function useLegendBoxes(
  shellRef: RefObject<HTMLElement>,
  onChange: () => void,
): LegendBoxes {
  const onChangeRef = useRef(onChange);
  onChangeRef.current = onChange;
  const [boxes] = useState(() => {
    const state = {
      current: [] as readonly Box[],
      measureNow: () => {
        state.current = measure(shellRef.current);
      },
    };
    return state;
  });
  const [observer] = useState(() =>
    typeof ResizeObserver === 'undefined'
      ? null
      : new ResizeObserver(() => {
          const next = measure(shellRef.current);
          if (sameBoxes(next, boxes.current)) return;
          boxes.current = next;
          onChangeRef.current();
        }),
  );
  // The legend is one element for the chart's life.
  useLayoutEffect(() => {
    const legend = shellRef.current?.querySelector(priceLegendSelector);
    if (observer === null || legend === null || legend === undefined) return undefined;
    observer.observe(legend);
    return () => observer.disconnect();
  }, [observer, shellRef]);
  return boxes;
}
