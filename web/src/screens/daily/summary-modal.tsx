import { TrendingUp } from 'lucide-react';
import { ModalBackdrop } from '../../ui/modal-backdrop';
import type { SummaryView } from './daily-view-model';

/** The result of a completed session; it closes only through its button. */
export function SummaryModal({ view, onDismiss }: { view: SummaryView; onDismiss: () => void }) {
  return (
    <ModalBackdrop>
      <div
        className="summary-modal"
        role="dialog"
        aria-modal="true"
        aria-labelledby="summary-modal-title"
      >
        <div className="summary-icon">
          <TrendingUp size={28} />
        </div>
        <h2 id="summary-modal-title">训练完成</h2>
        <p>{view.line}</p>
        <strong className={view.profit ? 'profit' : 'loss'}>{view.result}</strong>
        <div className="summary-grid">
          {view.cells.map((cell) => (
            <span key={cell.label}>
              {cell.label}
              <b>{cell.value}</b>
            </span>
          ))}
        </div>
        <button type="button" onClick={onDismiss}>
          返回
        </button>
      </div>
    </ModalBackdrop>
  );
}
