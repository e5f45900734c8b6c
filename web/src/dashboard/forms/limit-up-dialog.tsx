import { Zap } from 'lucide-react';
import type { LimitUpPattern } from '../../engine/limit-up-types';
import type { Instrument } from '../../market/market-types';
import { CreationDialogFrame } from './creation-dialog-frame';
import { BlindChecks, DayOptions, InstrumentFieldset } from './dialog-fields';
import { NumberRow } from './form-controls';
import { clampLimitUpCash, LIMIT_UP_MIN_CASH } from './form-clamps';
import type { CreationDialogState } from './use-creation-dialog';

export interface LimitUpDialogProps {
  dialog: CreationDialogState;
  instruments: readonly Instrument[];
}

const DAY_PRESETS = [3, 5, 10, 20];
const PATTERNS: readonly { value: LimitUpPattern; label: string }[] = [
  { value: 'all', label: '全部' },
  { value: 'first-board', label: '首板' },
  { value: 'consecutive-board', label: '连板' },
  { value: 'failed-board', label: '炸板' },
];

export function LimitUpDialog({ dialog, instruments }: LimitUpDialogProps) {
  const { config, update } = dialog;
  return (
    <CreationDialogFrame
      className="intraday-create-dialog limit-up-create-dialog"
      icon={<Zap size={20} aria-hidden />}
      title="新建涨停板训练"
      subtitle="首板 · 连板 · 炸板 · 真实1分钟逐根揭示"
      onClose={dialog.close}
    >
      <div className="intraday-create-grid">
        <fieldset>
          <legend>训练形态</legend>
          <div className="limit-up-pattern-options">
            {PATTERNS.map(({ value, label }) => (
              <button
                key={value}
                type="button"
                className={config.limitUpPattern === value ? 'active' : undefined}
                aria-pressed={config.limitUpPattern === value}
                onClick={() => update({ limitUpPattern: value })}
              >
                {label}
              </button>
            ))}
          </div>
          <p className="limit-up-field-note">随机寻找近期真实事件，从事件当天09:30开始训练。</p>
        </fieldset>
        <fieldset>
          <legend>连续训练天数</legend>
          <DayOptions dialog={dialog} presets={DAY_PRESETS} />
        </fieldset>
        <InstrumentFieldset
          dialog={dialog}
          instruments={instruments}
          randomText=" 随机非ST股票"
          listId="limit-up-instruments"
        />
        <fieldset>
          <legend>双盲与资金</legend>
          <BlindChecks dialog={dialog} />
          <NumberRow
            caption="初始资金"
            value={config.initialCash}
            min={LIMIT_UP_MIN_CASH}
            step={10000}
            normalize={clampLimitUpCash}
            onValueChange={(initialCash) => update({ initialCash })}
            unit="元"
          />
          <div className="intraday-free-position">
            <strong>严格 T+1</strong>
            <span>持仓跨日延续，当日买入下一交易日才可卖出。</span>
          </div>
        </fieldset>
      </div>
      <p className="intraday-create-note">
        系统只使用已完整保存的真实1分钟行情；未来分时和后续日K严格隐藏。
      </p>
      <button
        type="button"
        className="intraday-create-submit"
        disabled={dialog.submitDisabled}
        onClick={() => void dialog.submit()}
      >
        <Zap size={17} fill="currentColor" aria-hidden />
        {dialog.busy ? ' 正在扫描真实涨停事件…' : ' 开始涨停板训练'}
      </button>
    </CreationDialogFrame>
  );
}
