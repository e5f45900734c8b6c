// A numeric input whose text is the caller's value. Typing reports the field's number (an empty
// field as 0) through `normalize`, so the caller's clamps apply on every keystroke.

import type { InputHTMLAttributes } from 'react';

export interface NumberFieldProps
  extends Omit<InputHTMLAttributes<HTMLInputElement>, 'type' | 'value' | 'onChange' | 'min' | 'max' | 'step'> {
  value: number;
  onValueChange: (value: number) => void;
  min?: number;
  max?: number;
  step?: number;
  /** Applied to every typed value before it is reported (a clamp, a rounding); identity by default. */
  normalize?: (value: number) => number;
}

export function NumberField({ value, onValueChange, normalize, min, max, step, ...rest }: NumberFieldProps) {
  return (
    <input
      {...rest}
      type="number"
      min={min}
      max={max}
      step={step}
      value={Number.isFinite(value) ? String(value) : ''}
      onChange={(event) => {
        const typed = event.target.value.trim() === '' ? 0 : Number(event.target.value);
        const number = Number.isFinite(typed) ? typed : 0;
        onValueChange(normalize ? normalize(number) : number);
      }}
    />
  );
}
