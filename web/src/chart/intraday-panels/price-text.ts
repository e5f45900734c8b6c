// The price panel writes its prices to the cent as the sidebar does: an exact half cent rounds up
// (an average of 10.005 reads "10.01"), where toFixed would round the double just below the half
// down and the two sides of the screen would disagree on the same price.

import { roundToCent } from '../../engine/money';

/** A price to 2 decimals, an exact half cent up; never "-0.00". */
export function priceText(value: number): string {
  const rounded = roundToCent(value);
  return (rounded === 0 ? 0 : rounded).toFixed(2);
}
