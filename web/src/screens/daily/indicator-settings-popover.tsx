import type { KdjSetting, MacdSetting } from '../../chart/chart-settings';
import { NumberField } from '../../ui/number-field';
import {
  indicatorParameter,
  kdjFields,
  macdFields,
  type NumberFieldRule,
} from './indicator-settings-model';

interface GroupProps<S, K extends keyof S & string> {
  name: string;
  rules: readonly NumberFieldRule<K>[];
  setting: S;
  onChange: (setting: S) => void;
}

function SettingsGroup<S extends Record<K, number>, K extends keyof S & string>({
  name,
  rules,
  setting,
  onChange,
}: GroupProps<S, K>) {
  return (
    <div className="settings-group">
      <b>{name}</b>
      {rules.map((rule) => (
        <label key={rule.key}>
          <span>{rule.label}</span>
          <NumberField
            min={rule.min}
            max={rule.max}
            value={setting[rule.key]}
            normalize={(typed) => indicatorParameter(typed, rule.min)}
            onValueChange={(value) => onChange({ ...setting, [rule.key]: value })}
          />
        </label>
      ))}
    </div>
  );
}

export interface IndicatorSettingsPopoverProps {
  macd: MacdSetting;
  kdj: KdjSetting;
  onMacdChange: (macd: MacdSetting) => void;
  onKdjChange: (kdj: KdjSetting) => void;
}

export function IndicatorSettingsPopover({
  macd,
  kdj,
  onMacdChange,
  onKdjChange,
}: IndicatorSettingsPopoverProps) {
  return (
    <div className="indicator-settings-popover">
      <strong>指标参数（自动保存）</strong>
      <SettingsGroup name="MACD" rules={macdFields} setting={macd} onChange={onMacdChange} />
      <SettingsGroup name="KDJ" rules={kdjFields} setting={kdj} onChange={onKdjChange} />
    </div>
  );
}
