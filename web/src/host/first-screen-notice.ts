// The page's word to the desktop host that its first usable screen has painted: the host starts
// what it held back for the first screen (accessibility) and start-up measurements read the
// moment from its log. Outside the host only the performance mark is left.

/** The host's message handler for the notice; nothing else travels on it. */
const handlerName = 'kobrelFirstScreen';
export const firstScreenMark = 'kobrel-first-screen';

interface NoticeHandler {
  postMessage(message: string): unknown;
}

declare global {
  interface Window {
    webkit?: { messageHandlers?: Record<string, NoticeHandler | undefined> };
  }
}

export function reportFirstScreen(screen: string): void {
  performance.mark(firstScreenMark);
  const handler =
    typeof window === 'undefined' ? undefined : window.webkit?.messageHandlers?.[handlerName];
  try {
    handler?.postMessage(screen);
  } catch {
    // A host that stopped listening changes nothing for the page.
  }
}
