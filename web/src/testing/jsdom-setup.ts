// The set-up every test file in jsdom shares, so no screen test carries its own copy: whatever a
// test rendered is unmounted after it, and its fake clock, stubbed globals and spies are undone so
// the next test starts clean. jsdom has no 2D context, so a canvas answers none without jsdom's
// "not implemented" noise; the drawing itself is checked in the browser.

import { afterEach, beforeEach, vi } from 'vitest';

// Node test files skip it all, and do not load the DOM testing library either.
if (typeof document !== 'undefined') {
  const { cleanup } = await import('@testing-library/react');

  beforeEach(() => {
    vi.spyOn(HTMLCanvasElement.prototype, 'getContext').mockReturnValue(null);
  });

  afterEach(() => {
    cleanup();
    vi.useRealTimers();
    vi.unstubAllGlobals();
    vi.restoreAllMocks();
  });
}
