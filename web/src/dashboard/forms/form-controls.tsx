// The small controls the three forms share: option lines, number rows and the instrument search.

import { Search } from 'lucide-react';
import type { ReactNode } from 'react';
import type { Instrument } from '../../market/market-types';
import { NumberField } from '../../ui/number-field';
import { suggestionText } from './instrument-search';

export interface RadioLineProps {
  name: string;
  checked: boolean;
  onSelect: () => void;
  icon: ReactNode;
  /** With its leading blank, as it follows the icon. */
  text: string;
  className?: string;
}

export function RadioLine({
  name,
  checked,
  onSelect,
  icon,
  text,
  className = 'radio-line',
}: RadioLineProps) {
  return (
    <label className={className}>
      <input type="radio" name={name} checked={checked} onChange={onSelect} />
      {icon}
      {text}
    </label>
  );
}

export interface CheckLineProps {
  checked: boolean;
  onToggle: (checked: boolean) => void;
  text: string;
  className?: string;
}

export function CheckLine({ checked, onToggle, text, className = 'check-line' }: CheckLineProps) {
  return (
    <label className={className}>
      <input
        type="checkbox"
        checked={checked}
        onChange={(event) => onToggle(event.target.checked)}
      />
      {text}
    </label>
  );
}

export interface NumberRowProps {
  caption: string;
  value: number;
  onValueChange: (value: number) => void;
  normalize: (value: number) => number;
  unit?: string;
  min?: number;
  max?: number;
  step?: number;
}

export function NumberRow({ caption, unit, ...field }: NumberRowProps) {
  return (
    <label className="field-row">
      <span>{caption}</span>
      <NumberField {...field} />
      {unit !== undefined && <em>{unit}</em>}
    </label>
  );
}

export interface InstrumentSearchFieldProps {
  listId: string;
  text: string;
  suggestions: readonly Instrument[];
  onTextChange: (text: string) => void;
  onBlur?: () => void;
  children?: ReactNode;
}

export function InstrumentSearchField({
  listId,
  text,
  suggestions,
  onTextChange,
  onBlur,
  children,
}: InstrumentSearchFieldProps) {
  return (
    <div className="instrument-search">
      <Search size={14} aria-hidden />
      <input
        type="text"
        list={listId}
        placeholder="输入股票代码或名称"
        aria-label="指定股票代码或名称"
        autoComplete="off"
        value={text}
        onChange={(event) => onTextChange(event.target.value)}
        onBlur={onBlur}
      />
      <datalist id={listId}>
        {suggestions.map((instrument) => (
          <option key={instrument.code} value={suggestionText(instrument)} />
        ))}
      </datalist>
      {children}
    </div>
  );
}
