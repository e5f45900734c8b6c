// The last line of defence: a render failure anywhere below replaces the page with the error
// screen, which offers a reload and a reset of everything kept on the machine.

import { Component, type ErrorInfo, type ReactNode } from 'react';
import { lastErrorStorageKey } from '../app-constants';
import { clearLocalData } from './clear-local-data';

export interface ErrorBoundaryProps {
  children: ReactNode;
  /** Seams for tests: what reloading and clearing do. */
  reload?: () => void;
  clear?: () => Promise<void>;
}

interface ErrorBoundaryState {
  error: unknown;
}

export class ErrorBoundary extends Component<ErrorBoundaryProps, ErrorBoundaryState> {
  state: ErrorBoundaryState = { error: null };

  static getDerivedStateFromError(error: unknown): ErrorBoundaryState {
    return { error: error ?? new Error('render failed') };
  }

  componentDidCatch(error: unknown, _info: ErrorInfo): void {
    console.error('页面加载异常', error);
    const message = error instanceof Error ? error.message : String(error);
    const stack = error instanceof Error ? (error.stack ?? '') : '';
    try {
      globalThis.localStorage?.setItem(lastErrorStorageKey, `${message}\n${stack}`);
    } catch {
      // Nothing more can be done for a failure that cannot even be recorded.
    }
  }

  private reload = () => (this.props.reload ?? (() => window.location.reload()))();

  private clearAndReload = () => {
    void (this.props.clear ?? clearLocalData)().finally(this.reload);
  };

  render(): ReactNode {
    if (this.state.error === null) return this.props.children;
    return (
      <div className="app-error-screen">
        <strong>页面加载遇到异常</strong>
        <span>
          通常是旧版本缓存数据不完整导致。新版会自动修复；如果仍出现，可清理旧缓存后重新打开。
        </span>
        <div>
          <button type="button" onClick={this.reload}>
            重新打开
          </button>
          <button type="button" className="secondary" onClick={this.clearAndReload}>
            清理旧缓存
          </button>
        </div>
      </div>
    );
  }
}
