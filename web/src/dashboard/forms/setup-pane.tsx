// The double-blind setup pane: it edits a fresh copy of the default configuration and hands it to
// the root on every press of the start button.

import { CalendarRange, Play, RotateCcw, Search, Shuffle } from 'lucide-react';
import { useState } from 'react';
import { defaultTrainingConfig } from '../../engine/daily-config';
import type { TrainingConfig } from '../../engine/daily-types';
import type { StoredDailySession as TrainingSession } from '../../state/document/session-heads';
import type { Instrument } from '../../market/market-types';
import { CalendarDateField } from '../calendar/calendar-date-field';
import { CheckLine, InstrumentSearchField, NumberRow, RadioLine } from './form-controls';
import { BLIND_MAX_DAYS, BLIND_MIN_DAYS, clampBlindTrainingDays, plainNumber } from './form-clamps';
import { matchInstrument, suggestionText } from './instrument-search';

export interface SetupPaneProps {
  instruments: readonly Instrument[];
  availableStartDate: string;
  availableEndDate: string;
  lastSession: TrainingSession | undefined;
  onStart: (config: TrainingConfig) => void;
  onResume: (session: TrainingSession) => void;
}

export function SetupPane({
  instruments,
  availableStartDate,
  availableEndDate,
  lastSession,
  onStart,
  onResume,
}: SetupPaneProps) {
  const [config, setConfig] = useState<TrainingConfig>(() => ({ ...defaultTrainingConfig }));
  const [searchText, setSearchText] = useState('');
  const update = (change: Partial<TrainingConfig>) =>
    setConfig((current) => ({ ...current, ...change }));

  const selected =
    config.instrumentCode === undefined
      ? undefined
      : instruments.find((instrument) => instrument.code === config.instrumentCode);
  const startDisabled = config.instrumentMode === 'specified' && selected === undefined;

  const search = (text: string) => {
    setSearchText(text);
    update({ instrumentCode: matchInstrument('blind', instruments, text)?.code });
  };

  const resetIcon = () => setConfig({ ...defaultTrainingConfig });

  return (
    <aside className="setup-pane">
      <div className="setup-heading">
        <div>
          <h2>新建训练</h2>
          <p>行情数据通过联网服务获取</p>
        </div>
        <RotateCcw
          size={16}
          role="button"
          tabIndex={0}
          aria-label="恢复默认设置"
          onClick={resetIcon}
          onKeyDown={(event) => {
            if (event.key === 'Enter' || event.key === ' ') {
              event.preventDefault();
              resetIcon();
            }
          }}
        />
      </div>

      <fieldset>
        <legend>训练区间</legend>
        <RadioLine
          name="blind-date-mode"
          className="radio-line option-with-icon"
          checked={config.dateMode === 'random'}
          onSelect={() => update({ dateMode: 'random' })}
          icon={<Shuffle size={14} aria-hidden />}
          text=" 随机日期"
        />
        <RadioLine
          name="blind-date-mode"
          checked={config.dateMode === 'specified'}
          onSelect={() =>
            setConfig((current) => ({
              ...current,
              dateMode: 'specified',
              startDate: current.startDate || availableStartDate,
              endDate: current.endDate || availableEndDate,
            }))
          }
          icon={<CalendarRange size={14} aria-hidden />}
          text=" 指定日期范围"
        />
        {config.dateMode === 'specified' ? (
          <div className="date-range-picker">
            <CalendarDateField
              label="开始"
              value={config.startDate || availableStartDate}
              min={availableStartDate}
              max={config.endDate || availableEndDate}
              onChange={(startDate) => update({ startDate })}
            />
            <CalendarDateField
              label="结束"
              value={config.endDate || availableEndDate}
              min={config.startDate || availableStartDate}
              max={availableEndDate}
              onChange={(endDate) => update({ endDate })}
            />
            <small>训练将严格在所选日期范围内进行</small>
          </div>
        ) : (
          <NumberRow
            caption="训练天数"
            value={config.trainingDays}
            min={BLIND_MIN_DAYS}
            max={BLIND_MAX_DAYS}
            normalize={clampBlindTrainingDays}
            onValueChange={(trainingDays) => update({ trainingDays })}
            unit="天"
          />
        )}
      </fieldset>

      <fieldset>
        <legend>训练标的</legend>
        <RadioLine
          name="blind-instrument-mode"
          checked={config.instrumentMode === 'random'}
          onSelect={() => update({ instrumentMode: 'random' })}
          icon={<Shuffle size={14} aria-hidden />}
          text=" 随机股票"
        />
        <RadioLine
          name="blind-instrument-mode"
          checked={config.instrumentMode === 'specified'}
          onSelect={() => update({ instrumentMode: 'specified' })}
          icon={<Search size={14} aria-hidden />}
          text=" 指定股票"
        />
        {config.instrumentMode === 'specified' && (
          <InstrumentSearchField
            listId="training-instruments"
            text={searchText}
            suggestions={instruments}
            onTextChange={search}
            onBlur={() => {
              if (selected) setSearchText(suggestionText(selected));
            }}
          >
            {selected ? (
              <small className="matched">{`已选择：${selected.name}（${selected.code}）`}</small>
            ) : (
              <small>请输入并选择有效的股票代码或名称</small>
            )}
          </InstrumentSearchField>
        )}
      </fieldset>

      <fieldset>
        <legend>双盲与交易规则</legend>
        <CheckLine
          checked={config.hideDate}
          onToggle={(hideDate) => update({ hideDate })}
          text=" 隐藏日期"
        />
        <CheckLine
          checked={config.hideInstrument}
          onToggle={(hideInstrument) => update({ hideInstrument })}
          text=" 隐藏股票名称与代码"
        />
        <CheckLine
          checked={config.allowT0}
          onToggle={(allowT0) => update({ allowT0 })}
          text=" 允许 T+0"
        />
        <CheckLine
          checked={config.allowShort}
          onToggle={(allowShort) => update({ allowShort })}
          text=" 允许卖空"
        />
      </fieldset>

      <fieldset>
        <legend>资金设置</legend>
        <NumberRow
          caption="初始资金"
          value={config.initialCash}
          step={10000}
          normalize={plainNumber}
          onValueChange={(initialCash) => update({ initialCash })}
          unit="元"
        />
        <NumberRow
          caption="佣金费率"
          value={config.commissionRate}
          step={0.00001}
          normalize={plainNumber}
          onValueChange={(commissionRate) => update({ commissionRate })}
        />
      </fieldset>

      {lastSession !== undefined && lastSession.status !== 'completed' && (
        <button type="button" className="resume-button" onClick={() => onResume(lastSession)}>
          继续上次训练{' '}
          <span>{`已推进 ${lastSession.currentIndex - lastSession.startIndex} 根`}</span>
        </button>
      )}
      <button
        type="button"
        className="start-button"
        disabled={startDisabled}
        onClick={() => onStart({ ...config })}
      >
        <Play size={18} fill="currentColor" aria-hidden />
        {' 开始训练'}
      </button>
    </aside>
  );
}
