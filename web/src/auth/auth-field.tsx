import type { LucideIcon } from 'lucide-react';
import type { InputHTMLAttributes, ReactNode } from 'react';

export interface AuthFieldProps {
  caption: string;
  icon?: LucideIcon;
  children: ReactNode;
}

/** One labelled field of the card: the caption (with its icon) over the control. */
export function AuthField({ caption, icon: Icon, children }: AuthFieldProps) {
  return (
    <label>
      <span>
        {Icon && <Icon size={13} aria-hidden="true" />}
        {caption}
      </span>
      {children}
    </label>
  );
}

type InputProps = Omit<InputHTMLAttributes<HTMLInputElement>, 'value' | 'onChange'>;

export interface AuthInputProps extends InputProps {
  value: string;
  onValue: (value: string) => void;
}

/** A text or password input that reports its text; the card's fields are never a form. */
export function AuthInput({ value, onValue, type = 'text', ...rest }: AuthInputProps) {
  return (
    <input {...rest} type={type} value={value} onChange={(event) => onValue(event.target.value)} />
  );
}
