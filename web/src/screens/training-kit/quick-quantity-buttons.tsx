import { quickQuantities } from './quick-quantity';

export interface QuickQuantityButtonsProps {
  className: string;
  disabled?: boolean;
  /** The divisor of the largest order (1 for all of it). */
  onPick: (divisor: number) => void;
}

export function QuickQuantityButtons({ className, disabled, onPick }: QuickQuantityButtonsProps) {
  return (
    <div className={className}>
      {quickQuantities.map((entry) => (
        <button
          key={entry.label}
          type="button"
          disabled={disabled}
          onClick={() => onPick(entry.divisor)}
        >
          {entry.label}
        </button>
      ))}
    </div>
  );
}
