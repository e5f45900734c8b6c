// The feedback dialog's state, kept by the frame while the dashboard is shown: closing the dialog
// keeps the category and the text for the next opening.

import { useCallback, useRef, useState } from 'react';
import { submitFeedback } from '../../api/service-api';
import type { FeedbackCategory } from '../../api/service-types';
import { getAppVersion } from '../../host/app-version';
import {
  browserEnvironment,
  canSendFeedback,
  feedbackFailureText,
  feedbackReport,
  feedbackSuccessText,
} from './feedback-rules';

export interface FeedbackState {
  open: boolean;
  category: FeedbackCategory;
  text: string;
  status: string;
  sending: boolean;
  /** Opens from the profile menu with the status of an earlier sending cleared. */
  show: () => void;
  close: () => void;
  setCategory: (category: FeedbackCategory) => void;
  setText: (text: string) => void;
  submit: () => Promise<void>;
}

export function useFeedback(): FeedbackState {
  const [open, setOpen] = useState(false);
  const [category, setCategory] = useState<FeedbackCategory>('bug');
  const [text, setText] = useState('');
  const [status, setStatus] = useState('');
  const [sending, setSending] = useState(false);
  // A second press can come before the render that disables the button.
  const inFlight = useRef(false);

  const show = useCallback(() => {
    setStatus('');
    setOpen(true);
  }, []);
  const close = useCallback(() => setOpen(false), []);

  const submit = async () => {
    if (!canSendFeedback(text, inFlight.current)) return;
    const sent = text;
    inFlight.current = true;
    setSending(true);
    setStatus('');
    try {
      const appVersion = await getAppVersion();
      await submitFeedback(feedbackReport(category, text, appVersion, browserEnvironment()));
      // Typing goes on while the report is on its way; what was typed since was not sent.
      setText((current) => (current === sent ? '' : current));
      setStatus(feedbackSuccessText);
    } catch (error) {
      setStatus(feedbackFailureText(error));
    } finally {
      inFlight.current = false;
      setSending(false);
    }
  };

  return { open, category, text, status, sending, show, close, setCategory, setText, submit };
}
