import { X } from 'lucide-react';
import type { ReactNode } from 'react';
import { ModalBackdrop } from '../../ui/modal-backdrop';

export interface CreationDialogFrameProps {
  className: string;
  icon: ReactNode;
  title: string;
  subtitle: string;
  onClose: () => void;
  children: ReactNode;
}

/** The backdrop, the modal dialog and its head; a press on the backdrop closes, even during a start. */
export function CreationDialogFrame({
  className,
  icon,
  title,
  subtitle,
  onClose,
  children,
}: CreationDialogFrameProps) {
  return (
    <ModalBackdrop onBackdropPress={onClose}>
      <section className={className} role="dialog" aria-modal="true" aria-label={title}>
        <div className="intraday-create-head">
          <div>
            {icon}
            <span>
              <strong>{title}</strong>
              <small>{subtitle}</small>
            </span>
          </div>
          <button type="button" aria-label="关闭" onClick={onClose}>
            <X size={18} aria-hidden />
          </button>
        </div>
        {children}
      </section>
    </ModalBackdrop>
  );
}
