import { Activity, CalendarRange, Play, Shuffle } from 'lucide-react';
import type { Instrument } from '../../market/market-types';
import { CalendarDateField } from '../calendar/calendar-date-field';
import { CreationDialogFrame } from './creation-dialog-frame';
import { BlindChecks, DayOptions, InstrumentFieldset } from './dialog-fields';
import { CheckLine, NumberRow, RadioLine } from './form-controls';
import { clampBasePosition, plainNumber } from './form-clamps';
import type { CreationDialogState } from './use-creation-dialog';

export interface IntradayDialogProps {
  dialog: CreationDialogState;
  instruments: readonly Instrument[];
  availableStartDate: string;
  availableEndDate: string;
}

const DAY_PRESETS = [1, 5, 10];

export function IntradayDialog({
  dialog,
  instruments,
  availableStartDate,
  availableEndDate,
}: IntradayDialogProps) {
  const { config, update } = dialog;
  return (
    <CreationDialogFrame
      className="intraday-create-dialog"
      icon={<Activity size={20} aria-hidden />}
      title="新建分时做T训练"
      subtitle="连续多日 · 真实1分钟分时 · 严格T+1"
      onClose={dialog.close}
    >
      <div className="intraday-create-grid">
        <fieldset>
          <legend>训练天数</legend>
          <DayOptions dialog={dialog} presets={DAY_PRESETS} />
        </fieldset>
        <InstrumentFieldset
          dialog={dialog}
          instruments={instruments}
          randomText=" 随机股票"
          listId="intraday-instruments"
        />
        <fieldset>
          <legend>日期与双盲</legend>
          <RadioLine
            name="intraday-date-mode"
            checked={config.dateMode === 'random'}
            onSelect={() => update({ dateMode: 'random' })}
            icon={<Shuffle size={14} aria-hidden />}
            text=" 随机连续交易日"
          />
          <RadioLine
            name="intraday-date-mode"
            checked={config.dateMode === 'specified'}
            onSelect={() =>
              update({ dateMode: 'specified', startDate: config.startDate || availableEndDate })
            }
            icon={<CalendarRange size={14} aria-hidden />}
            text=" 指定开始日期"
          />
          {config.dateMode === 'specified' && (
            <CalendarDateField
              label="开始"
              value={config.startDate || availableEndDate}
              min={availableStartDate}
              max={availableEndDate}
              onChange={(startDate) => update({ startDate })}
            />
          )}
          <BlindChecks dialog={dialog} />
        </fieldset>
        <fieldset>
          <legend>资金与规则</legend>
          <NumberRow
            caption="初始资金"
            value={config.initialCash}
            step={10000}
            normalize={plainNumber}
            onValueChange={(initialCash) => update({ initialCash })}
            unit="元"
          />
          <NumberRow
            caption="默认底仓"
            value={config.initialPositionValue ?? 0}
            min={0}
            step={10000}
            normalize={clampBasePosition}
            onValueChange={(initialPositionValue) => update({ initialPositionValue })}
            unit="元"
          />
          <CheckLine
            className="check-line intraday-t0-option"
            checked={config.allowT0}
            onToggle={(allowT0) => update({ allowT0 })}
            text=" 允许 T+0（当日买入可当日卖出）"
          />
          <div className="intraday-free-position">
            <strong>自由持仓</strong>
            <span>仓位自动跨交易日延续，不要求收盘恢复初始底仓。</span>
          </div>
        </fieldset>
      </div>
      <p className="intraday-create-note">
        分钟行情按服务端真实数据逐根揭示；
        {config.allowT0 ? '已开启当日买入、当日卖出。' : '当天新买数量下一交易日才可卖出。'}
      </p>
      <button
        type="button"
        className="intraday-create-submit"
        disabled={dialog.submitDisabled}
        onClick={() => void dialog.submit()}
      >
        <Play size={17} fill="currentColor" aria-hidden />
        {dialog.busy ? ' 正在读取真实分时行情…' : ' 开始分时训练'}
      </button>
    </CreationDialogFrame>
  );
}
