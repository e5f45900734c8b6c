import { StrictMode } from 'react';
import { flushSync } from 'react-dom';
import { createRoot } from 'react-dom/client';
import { App } from './app/App';
import { ErrorBoundary } from './app/error-boundary';
import { installPageInputRules } from './app/page-input-rules';
import './styles/app.css';

installPageInputRules();

const root = document.getElementById('root');
if (root) {
  const app = createRoot(root);
  // Rendered before the entry page's load ends, so the first frame is already the first screen
  // the root chooses, not the loading screen painted once more and replaced a frame later.
  flushSync(() => {
    app.render(
      <StrictMode>
        <ErrorBoundary>
          <App />
        </ErrorBoundary>
      </StrictMode>,
    );
  });
}
