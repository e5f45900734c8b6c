/** The three settings popovers of the header; at most one is open. */
export type SettingsPopover = 'indicator' | 'ma' | 'theme';

/** A click on a popover's button opens it, or closes it when it is open; the others close. */
export function togglePopover(
  open: SettingsPopover | null,
  clicked: SettingsPopover,
): SettingsPopover | null {
  return open === clicked ? null : clicked;
}
