import { useEffect, useRef } from 'react';
import type { MovingAverageSetting } from '../../chart/chart-settings';
import { NumberField } from '../../ui/number-field';
import {
  maPeriodMax,
  replaceMovingAverage,
  settledMaPeriod,
  typedMaPeriod,
} from './indicator-settings-model';

export interface MaSettingsPopoverProps {
  movingAverages: readonly MovingAverageSetting[];
  onChange: (movingAverages: MovingAverageSetting[]) => void;
}

/** One row per moving average: a period is clamped as it is typed and made whole when its field is left. */
export function MaSettingsPopover({ movingAverages, onChange }: MaSettingsPopoverProps) {
  // A press outside closes the popover before the focus moves, so the field being typed in goes
  // away without a blur: its period is made whole here instead.
  const latest = useRef({ movingAverages, onChange });
  latest.current = { movingAverages, onChange };
  useEffect(
    () => () => {
      const { movingAverages: list, onChange: report } = latest.current;
      const settled = list.map((entry) => ({ ...entry, period: settledMaPeriod(entry.period) }));
      if (settled.some((entry, index) => entry.period !== list[index]?.period)) report(settled);
    },
    [],
  );
  const change = (index: number, patch: Partial<MovingAverageSetting>) =>
    onChange(replaceMovingAverage(movingAverages, index, patch));
  return (
    <div className="ma-settings-popover">
      <strong>均线显示、周期与颜色（自动保存）</strong>
      {movingAverages.map((setting, index) => (
        <label key={index}>
          <input
            type="checkbox"
            checked={setting.visible}
            onChange={(event) => change(index, { visible: event.target.checked })}
          />
          <span>MA</span>
          <NumberField
            className="ma-period-input"
            min={1}
            max={maPeriodMax}
            step={1}
            aria-label={`第${index + 1}条均线周期`}
            value={setting.period}
            normalize={typedMaPeriod}
            settle={settledMaPeriod}
            onValueChange={(period) => change(index, { period })}
          />
          <input
            type="color"
            aria-label={`MA${setting.period}颜色`}
            value={setting.color}
            onChange={(event) => change(index, { color: event.target.value })}
          />
        </label>
      ))}
    </div>
  );
}
