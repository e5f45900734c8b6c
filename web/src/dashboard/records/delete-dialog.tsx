import { Trash2 } from 'lucide-react';
import { ModalBackdrop } from '../../ui/modal-backdrop';
import type { DeleteTarget } from './delete-target';

export interface DeleteDialogProps {
  target: DeleteTarget;
  onCancel: () => void;
  onConfirm: (target: DeleteTarget) => void;
}

export function DeleteDialog({ target, onCancel, onConfirm }: DeleteDialogProps) {
  return (
    <ModalBackdrop onBackdropPress={onCancel}>
      <section
        className="dashboard-delete-dialog"
        role="dialog"
        aria-modal="true"
        aria-labelledby="delete-training-title"
      >
        <div className="delete-dialog-icon">
          <Trash2 size={20} aria-hidden />
        </div>
        <h2 id="delete-training-title">删除训练记录</h2>
        <p>
          确认删除<strong>{target.subject}</strong>
          {target.date !== undefined && `（${target.date}）`}？
        </p>
        <small>交易记录、画线标记和训练结果也会一并删除，此操作无法撤销。</small>
        <div className="delete-dialog-actions">
          <button type="button" onClick={onCancel}>
            取消
          </button>
          <button type="button" className="danger" onClick={() => onConfirm(target)}>
            确认删除
          </button>
        </div>
      </section>
    </ModalBackdrop>
  );
}
