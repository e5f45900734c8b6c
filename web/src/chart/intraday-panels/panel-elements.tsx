import { memo } from 'react';
import { panelAxisTextX } from './panel-geometry';

// The many small shapes of the panels, one component each, so a step that adds a minute renders
// only the new shape: the others keep their props while the scale stays the same.

export const HistogramLine = memo(function HistogramLine(props: {
  x: number;
  y1: number;
  y2: number;
  stroke: string;
}) {
  return (
    <line
      className="histogram"
      x1={props.x}
      x2={props.x}
      y1={props.y1}
      y2={props.y2}
      strokeWidth={1}
      stroke={props.stroke}
    />
  );
});

export const VolumeBar = memo(function VolumeBar(props: {
  x: number;
  y: number;
  width: number;
  height: number;
  fill: string;
}) {
  return (
    <rect x={props.x} y={props.y} width={props.width} height={props.height} fill={props.fill} />
  );
});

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
