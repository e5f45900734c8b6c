// A field of digits only (phone, SMS code, e-mail code). The browser cuts a paste to the field's
// maximum length before its blanks and dashes could be dropped ("138 0013 8000" would keep nine
// digits), so a paste is taken whole here and cut to digits first.

import type { ClipboardEvent } from 'react';
import { AuthInput, type AuthInputProps } from './auth-field';
import { digitsOnly, pastedDigits } from './digit-fields';

export interface DigitInputProps extends Omit<AuthInputProps, 'onValue' | 'maxLength' | 'onPaste'> {
  limit: number;
  onDigits: (digits: string) => void;
}

export function DigitInput({ limit, onDigits, ...rest }: DigitInputProps) {
  const paste = (event: ClipboardEvent<HTMLInputElement>) => {
    const field = event.currentTarget;
    const end = field.value.length;
    event.preventDefault();
    onDigits(
      pastedDigits(
        field.value,
        { start: field.selectionStart ?? end, end: field.selectionEnd ?? end },
        event.clipboardData.getData('text'),
        limit,
      ),
    );
  };
  return (
    <AuthInput
      {...rest}
      maxLength={limit}
      onValue={(text) => onDigits(digitsOnly(text, limit))}
      onPaste={paste}
    />
  );
}
