/** Marks the page for the Windows rendering rule of the style sheet, exactly when the user agent says Windows. */
export function markPlatform(
  root: HTMLElement = document.documentElement,
  userAgent: string = navigator.userAgent,
): void {
  root.classList.toggle('platform-windows', userAgent.includes('Windows'));
}
