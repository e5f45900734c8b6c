// A desktop program has no browser context menu: it would offer "reload", "inspect" and the like.
// Right-button presses are also kept from every other pointer-down handler of the page, so no
// chart tool or button reacts to them.

export function installPageInputRules(target: Document = document): () => void {
  const preventMenu = (event: Event) => event.preventDefault();
  const swallowSecondaryPress = (event: PointerEvent) => {
    if (event.button !== 2) return;
    event.preventDefault();
    event.stopImmediatePropagation();
  };
  target.addEventListener('contextmenu', preventMenu, { capture: true });
  target.addEventListener('pointerdown', swallowSecondaryPress, { capture: true });
  return () => {
    target.removeEventListener('contextmenu', preventMenu, { capture: true });
    target.removeEventListener('pointerdown', swallowSecondaryPress, { capture: true });
  };
}
