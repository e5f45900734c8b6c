// A numeric input that holds what is typed while it has the focus, so a field can be cleared and
// typed again: each keystroke reports the field's number (an empty field as 0) through
// `normalize`, but the text is left alone; when the field loses the focus or on Enter the number
// is settled (`settle`, else `normalize`) and the text shows the settled value.

import { useState, type InputHTMLAttributes } from 'react';

export interface NumberFieldProps extends Omit<
  InputHTMLAttributes<HTMLInputElement>,
  'type' | 'value' | 'onChange' | 'min' | 'max' | 'step'
> {
  value: number;
  onValueChange: (value: number) => void;
  min?: number;
  max?: number;
  step?: number;
  /** Applied to every typed value before it is reported (a clamp); identity by default. */
  normalize?: (value: number) => number;
  /** Applied to the typed value when the field is left or Enter is pressed; `normalize` by default. */
  settle?: (value: number) => number;
}

interface Draft {
  text: string;
  /** What the field reported for the text; a different value comes from elsewhere and wins. */
  reported: number;
}

function typedNumber(text: string): number {
  const number = text.trim() === '' ? 0 : Number(text);
  return Number.isFinite(number) ? number : 0;
}

function shownText(value: number): string {
  return Number.isFinite(value) ? String(value) : '';
}

export function NumberField({
  value,
  onValueChange,
  normalize,
  settle,
  min,
  max,
  step,
  onBlur,
  onKeyDown,
  ...rest
}: NumberFieldProps) {
  const [draft, setDraft] = useState<Draft | null>(null);
  const holding = draft !== null && Object.is(draft.reported, value);

  const commit = () => {
    if (!holding) {
      setDraft(null);
      return;
    }
    const settled = (settle ?? normalize ?? ((typed: number) => typed))(typedNumber(draft.text));
    setDraft(null);
    if (!Object.is(settled, value)) onValueChange(settled);
  };

  return (
    <input
      {...rest}
      type="number"
      min={min}
      max={max}
      step={step}
      value={holding ? draft.text : shownText(value)}
      onChange={(event) => {
        const text = event.target.value;
        const typed = typedNumber(text);
        const reported = normalize ? normalize(typed) : typed;
        setDraft({ text, reported });
        onValueChange(reported);
      }}
      onBlur={(event) => {
        commit();
        onBlur?.(event);
      }}
      onKeyDown={(event) => {
        if (event.key === 'Enter') commit();
        onKeyDown?.(event);
      }}
    />
  );
}
