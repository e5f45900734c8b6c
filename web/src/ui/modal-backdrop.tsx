import { useRef, type ReactNode } from 'react';
import { useFocusTrap } from './use-focus-trap';

export interface ModalBackdropProps {
  children: ReactNode;
  /** A press on the backdrop itself, outside the dialog. */
  onBackdropPress?: () => void;
}

/** The full-window backdrop of a dialog; it scrolls, so a dialog taller than the window stays whole. */
export function ModalBackdrop({ children, onBackdropPress }: ModalBackdropProps) {
  const ref = useRef<HTMLDivElement>(null);
  useFocusTrap(ref);
  return (
    <div
      ref={ref}
      className="modal-backdrop"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) onBackdropPress?.();
      }}
    >
      {children}
    </div>
  );
}
