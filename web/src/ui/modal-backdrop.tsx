import type { ReactNode } from 'react';

export interface ModalBackdropProps {
  children: ReactNode;
  /** A press on the backdrop itself, outside the dialog. */
  onBackdropPress?: () => void;
}

/** The full-window backdrop of a dialog; it scrolls, so a dialog taller than the window stays whole. */
export function ModalBackdrop({ children, onBackdropPress }: ModalBackdropProps) {
  return (
    <div
      className="modal-backdrop"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) onBackdropPress?.();
      }}
    >
      {children}
    </div>
  );
}
