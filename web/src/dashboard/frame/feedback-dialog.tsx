import { useRef } from 'react';
import type { FeedbackCategory } from '../../api/service-types';
import { useFocusTrap } from '../../ui/use-focus-trap';
import {
  canSendFeedback,
  FEEDBACK_MAX_LENGTH,
  feedbackCategories,
  feedbackCounter,
} from './feedback-rules';
import type { FeedbackState } from './use-feedback';

export function FeedbackDialog({ feedback }: { feedback: FeedbackState }) {
  const counter = feedbackCounter(feedback.text, feedback.status);
  const overlay = useRef<HTMLDivElement>(null);
  useFocusTrap(overlay);
  return (
    <div
      ref={overlay}
      className="feedback-overlay"
      onPointerDown={(event) => {
        if (event.target === event.currentTarget) feedback.close();
      }}
    >
      <section className="feedback-dialog" role="dialog" aria-modal="true" aria-label="问题反馈">
        <div className="feedback-dialog-head">
          <div>
            <strong>问题反馈</strong>
            <span>软件版本和系统信息会自动附带，不会上传密码。</span>
          </div>
          <button type="button" aria-label="关闭" onClick={feedback.close}>
            ×
          </button>
        </div>
        <label>
          问题类型
          <select
            value={feedback.category}
            onChange={(event) => feedback.setCategory(event.target.value as FeedbackCategory)}
          >
            {feedbackCategories.map(({ value, label }) => (
              <option key={value} value={value}>
                {label}
              </option>
            ))}
          </select>
        </label>
        <label>
          详细说明
          <textarea
            autoFocus
            maxLength={FEEDBACK_MAX_LENGTH}
            placeholder="请说明出现问题的位置、操作步骤和你看到的现象……"
            value={feedback.text}
            onChange={(event) => feedback.setText(event.target.value)}
          />
        </label>
        <div className="feedback-dialog-foot">
          <span className={counter.success ? 'success' : undefined}>{counter.text}</span>
          <button type="button" onClick={feedback.close}>
            取消
          </button>
          <button
            type="button"
            className="primary"
            disabled={!canSendFeedback(feedback.text, feedback.sending)}
            onClick={() => void feedback.submit()}
          >
            {feedback.sending ? '提交中…' : '提交反馈'}
          </button>
        </div>
      </section>
    </div>
  );
}
