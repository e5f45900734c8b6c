// Fieldsets the two creation dialogs share.

import { Search, Shuffle } from 'lucide-react';
import type { Instrument } from '../../market/market-types';
import { CheckLine, InstrumentSearchField, NumberRow, RadioLine } from './form-controls';
import { clampDialogTrainingDays, DIALOG_MAX_DAYS, DIALOG_MIN_DAYS } from './form-clamps';
import { suggestedInstruments } from './instrument-search';
import type { CreationDialogState } from './use-creation-dialog';

export function DayOptions({
  dialog,
  presets,
}: {
  dialog: CreationDialogState;
  presets: readonly number[];
}) {
  const { config, update } = dialog;
  return (
    <>
      <div className="intraday-day-options">
        {presets.map((days) => (
          <button
            key={days}
            type="button"
            className={config.trainingDays === days ? 'active' : undefined}
            aria-pressed={config.trainingDays === days}
            onClick={() => update({ trainingDays: days })}
          >
            {`${days}天`}
          </button>
        ))}
      </div>
      <NumberRow
        caption="自定义"
        value={config.trainingDays}
        min={DIALOG_MIN_DAYS}
        max={DIALOG_MAX_DAYS}
        normalize={clampDialogTrainingDays}
        onValueChange={(trainingDays) => update({ trainingDays })}
        unit="天"
      />
    </>
  );
}

export interface InstrumentFieldsetProps {
  dialog: CreationDialogState;
  instruments: readonly Instrument[];
  randomText: string;
  listId: string;
}

export function InstrumentFieldset({
  dialog,
  instruments,
  randomText,
  listId,
}: InstrumentFieldsetProps) {
  const { config, update, kind } = dialog;
  const name = `${kind}-instrument-mode`;
  return (
    <fieldset>
      <legend>训练标的</legend>
      <RadioLine
        name={name}
        checked={config.instrumentMode === 'random'}
        onSelect={() => update({ instrumentMode: 'random', instrumentCode: undefined })}
        icon={<Shuffle size={14} aria-hidden />}
        text={randomText}
      />
      <RadioLine
        name={name}
        checked={config.instrumentMode === 'specified'}
        onSelect={() => update({ instrumentMode: 'specified' })}
        icon={<Search size={14} aria-hidden />}
        text=" 指定股票"
      />
      {config.instrumentMode === 'specified' && (
        <InstrumentSearchField
          listId={listId}
          text={dialog.searchText}
          suggestions={suggestedInstruments(kind, instruments)}
          onTextChange={dialog.search}
        />
      )}
    </fieldset>
  );
}

export function BlindChecks({ dialog }: { dialog: CreationDialogState }) {
  const { config, update } = dialog;
  return (
    <>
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
    </>
  );
}
