import { Eraser, MousePointer2, Redo2, Square, Trash2, TrendingUp } from 'lucide-react';
import type { ReactNode } from 'react';
import type { ChartTool } from '../../chart/kline/model/chart-types';

export interface DrawToolbarProps {
  tool: ChartTool;
  color: string;
  onToolChange: (tool: ChartTool) => void;
  onColorChange: (color: string) => void;
  onUndo: () => void;
  onClear: () => void;
}

const drawingTools: readonly {
  tool: Exclude<ChartTool, 'cursor'>;
  title: string;
  icon: ReactNode;
}[] = [
  { tool: 'trend', title: '趋势线', icon: <TrendingUp size={16} /> },
  { tool: 'polyline', title: '射线：经过第二点无限延伸', icon: <Redo2 size={16} /> },
  { tool: 'rect', title: '矩形', icon: <Square size={15} /> },
];

/** The drawing tools at the chart's left edge; none is ever disabled, so drawing goes on in review. */
export function DrawToolbar({
  tool,
  color,
  onToolChange,
  onColorChange,
  onUndo,
  onClear,
}: DrawToolbarProps) {
  return (
    <div className="draw-toolbar">
      <button
        type="button"
        className={tool === 'cursor' ? 'active' : undefined}
        title="普通鼠标 · 快捷键 V"
        aria-label="普通鼠标，快捷键 V"
        data-shortcut="普通鼠标  V"
        onClick={() => onToolChange('cursor')}
      >
        <MousePointer2 size={16} />
      </button>
      {drawingTools.map((entry) => (
        <button
          key={entry.tool}
          type="button"
          className={tool === entry.tool ? 'active' : undefined}
          title={entry.title}
          onClick={() => onToolChange(entry.tool)}
        >
          {entry.icon}
        </button>
      ))}
      <label className="color-control" title="线条颜色">
        <input type="color" value={color} onChange={(event) => onColorChange(event.target.value)} />
        <i style={{ background: color }} />
      </label>
      <button type="button" title="撤销" onClick={onUndo}>
        <Eraser size={16} />
      </button>
      <button type="button" title="清空" onClick={onClear}>
        <Trash2 size={16} />
      </button>
    </div>
  );
}
