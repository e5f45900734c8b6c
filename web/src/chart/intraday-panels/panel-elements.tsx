import { memo } from 'react';
import { panelAxisTextX } from './panel-geometry';

// The many small shapes of the panels, one per minute, rendered in runs of a fixed number of
// minutes: a step that adds a minute renders only the run it lands in, and the other runs compare
// their shapes as plain numbers, so React walks a handful of runs rather than every shape.

/** Minutes per run of shapes. */
export const shapeRunLength = 32;

/** `items` cut into runs of `shapeRunLength`, the last one possibly shorter. */
export function shapeRuns<T>(items: readonly T[]): T[][] {
  const runs: T[][] = [];
  for (let from = 0; from < items.length; from += shapeRunLength)
    runs.push(items.slice(from, from + shapeRunLength));
  return runs;
}

/** Whether two runs hold the same shapes: equal fields, one by one. */
export function sameShapes<T extends object>(a: readonly T[], b: readonly T[]): boolean {
  if (a.length !== b.length) return false;
  for (let i = 0; i < a.length; i += 1) {
    const x = a[i] as Record<string, unknown>;
    const y = b[i] as Record<string, unknown>;
    for (const key in x) if (!Object.is(x[key], y[key])) return false;
  }
  return true;
}

export interface HistogramLineShape {
  x: number;
  y1: number;
  y2: number;
  stroke: string;
}

const HistogramRun = memo(
  function HistogramRun({ lines }: { lines: readonly HistogramLineShape[] }) {
    return (
      <>
        {lines.map((line, i) => (
          <line
            key={i}
            className="histogram"
            x1={line.x}
            x2={line.x}
            y1={line.y1}
            y2={line.y2}
            strokeWidth={1}
            stroke={line.stroke}
          />
        ))}
      </>
    );
  },
  (a, b) => sameShapes(a.lines, b.lines),
);

/** One vertical line per minute, in runs. */
export function HistogramLines({ lines }: { lines: readonly HistogramLineShape[] }) {
  return (
    <>
      {shapeRuns(lines).map((run, k) => (
        <HistogramRun key={k} lines={run} />
      ))}
    </>
  );
}

export interface VolumeBarShape {
  x: number;
  y: number;
  width: number;
  height: number;
  fill: string;
}

const VolumeRun = memo(
  function VolumeRun({ bars }: { bars: readonly VolumeBarShape[] }) {
    return (
      <>
        {bars.map((bar, i) => (
          <rect key={i} x={bar.x} y={bar.y} width={bar.width} height={bar.height} fill={bar.fill} />
        ))}
      </>
    );
  },
  (a, b) => sameShapes(a.bars, b.bars),
);

/** One bar per minute, in runs. */
export function VolumeBars({ bars }: { bars: readonly VolumeBarShape[] }) {
  return (
    <>
      {shapeRuns(bars).map((run, k) => (
        <VolumeRun key={k} bars={run} />
      ))}
    </>
  );
}

/** A scale's texts, right-aligned at the plot's right end, where the placement put them; null ones are left out. */
export function AxisTexts({
  texts,
  baselines,
  fill,
}: {
  texts: readonly { text: string }[];
  baselines: readonly (number | null)[];
  fill: string;
}) {
  return (
    <>
      {texts.map((label, n) => {
        const baseline = baselines[n];
        return baseline === null || baseline === undefined ? null : (
          <text
            key={n}
            className="axis-text"
            x={panelAxisTextX}
            y={baseline}
            textAnchor="end"
            fill={fill}
          >
            {label.text}
          </text>
        );
      })}
    </>
  );
}
