// @vitest-environment jsdom
import { cleanup, render } from '@testing-library/react';
import { renderToStaticMarkup } from 'react-dom/server';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import entryPage from '../../index.html?raw';
import { LoadingScreen } from './loading-screen';
import type { ScreenRoute } from './screen-route';
import { useFirstScreenMark } from './use-first-screen-mark';

interface RootProps {
  screen: ScreenRoute['screen'];
  report: (screen: string) => void;
  afterwards: () => void;
}

function Root({ screen, report, afterwards }: RootProps) {
  useFirstScreenMark(screen, afterwards, report);
  return null;
}

describe('the first usable screen', () => {
  beforeEach(() => vi.useFakeTimers({ toFake: ['setTimeout', 'requestAnimationFrame'] }));
  afterEach(() => {
    cleanup();
    vi.useRealTimers();
  });

  it('is reported once, after the frame that shows it, never for the loading screen', () => {
    const report = vi.fn();
    const afterwards = vi.fn();
    const view = render(<Root screen="loading" report={report} afterwards={afterwards} />);
    vi.runAllTimers();
    expect(report).not.toHaveBeenCalled();

    view.rerender(<Root screen="sign-in" report={report} afterwards={afterwards} />);
    vi.advanceTimersToNextFrame();
    expect(report).not.toHaveBeenCalled();
    vi.runAllTimers();
    expect(report).toHaveBeenCalledWith('sign-in');
    // What was kept out of the first screen's way starts only now.
    expect(afterwards).toHaveBeenCalledTimes(1);

    view.rerender(<Root screen="dashboard" report={report} afterwards={afterwards} />);
    vi.runAllTimers();
    expect(report).toHaveBeenCalledTimes(1);
    expect(afterwards).toHaveBeenCalledTimes(1);
  });
});

describe('the entry page', () => {
  it('paints the loading screen exactly as the root renders it, before any script runs', () => {
    const root = /<div id="root">(.*?)<\/div>\s*<script/s.exec(entryPage);
    expect(root?.[1]).toBe(renderToStaticMarkup(<LoadingScreen />));
  });
});
