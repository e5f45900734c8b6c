import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { installPageInputRules } from './app/page-input-rules';
import './styles/app.css';

installPageInputRules();

const root = document.getElementById('root');
if (root) {
  createRoot(root).render(
    <StrictMode>
      <p>Kobrel</p>
    </StrictMode>,
  );
}
