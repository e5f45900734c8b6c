// What every storage backend of the document answers to (local storage, the browser database, and
// the store that chooses between them), and the refusal a save rejects with.

import type { AppState } from '../document/app-state';

export interface LoadedState {
  state: AppState;
  /** The key under which an unreadable stored document was kept, when that happened. */
  keptAsideAs?: string;
}

/** The document to write, or how to get the latest one at the moment the write starts. */
export type DocumentSource = AppState | (() => AppState);

export function documentOf(source: DocumentSource): AppState {
  return typeof source === 'function' ? source() : source;
}

export interface StateStore {
  load(): Promise<LoadedState>;
  /** Rejects when the document could not be written; the previously stored text then stays as it was. */
  save(document: DocumentSource): Promise<void>;
  /**
   * Called as the page goes away: keeps, synchronously, whatever a save still in the queue would
   * have written, in case the page is gone before it commits.
   */
  keepBeforeLeaving?(document: AppState): void;
}

/** A save that did not reach storage; its message is the text the trainee is shown. */
export class StateNotSavedError extends Error {
  constructor(message: string, options?: { cause?: unknown }) {
    super(message, options);
    this.name = 'StateNotSavedError';
  }
}

export const stateNotSavedMessage = '训练记录保存失败：本地存储空间不足';

/** The console warning of a stored document (or record) that could not be read. */
export const loadWarning = '读取本地状态失败';
