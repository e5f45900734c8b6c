// Money arithmetic shared by every engine. Prices and amounts arrive as binary doubles that only
// approximate their decimal values (17.15 × 1.1 is stored as 18.864999…), so rounding first
// restores the decimal the computation stands for and only then applies the exchange's rule.

/** Digits that survive a handful of double operations on yuan amounts; the rest is noise. */
const SIGNIFICANT_DIGITS = 15;

/** Tolerance of price comparisons (triggers, limit boards): far below a cent, far above noise. */
export const PRICE_EPSILON = 1e-9;

/** Tolerance of cash comparisons; a millionth of a yuan is noise, never money. */
export const CASH_EPSILON = 1e-6;

/** Rounds to the cent, an exact half away from zero (up for every positive amount). */
export function roundToCent(value: number): number {
  if (!Number.isFinite(value)) return value;
  const magnitude = Math.abs(value);
  // Beyond 1e13 fifteen significant digits no longer reach the cent (and just below 1e15 the
  // decimal text turns exponential), while neighbouring doubles lie a fifth of a cent apart or
  // more: there is no decimal half cent left to restore, so plain rounding is the answer.
  if (magnitude >= 1e13) return Math.round(value * 100) / 100;
  if (magnitude < 1e-6) return 0;
  const scaled = magnitude * 100;
  const fromHalf = Math.abs(scaled - Math.floor(scaled) - 0.5);
  // Far from a half cent, the noise cannot change the answer and plain rounding is exact enough.
  // Near it, the decimal text of the value shifted by two places parses to an exact double when
  // the decimal has a half cent, which Math.round then carries up.
  const cents =
    fromHalf > scaled * 1e-12
      ? Math.round(scaled)
      : Math.round(Number(`${magnitude.toPrecision(SIGNIFICANT_DIGITS)}e2`));
  const rounded = cents / 100;
  return value < 0 && rounded !== 0 ? -rounded : rounded;
}

/**
 * A price or an amount as every screen writes it: to the cent, an exact half up, never "-0.00";
 * a value that is no number reads "0.00".
 */
export function centsText(value: number): string {
  const rounded = roundToCent(Number.isFinite(value) ? value : 0);
  return (rounded === 0 ? 0 : rounded).toFixed(2);
}

/** a ≥ b, allowing for float noise. */
export function priceAtLeast(a: number, b: number): boolean {
  return a >= b - PRICE_EPSILON;
}

/** a ≤ b, allowing for float noise. */
export function priceAtMost(a: number, b: number): boolean {
  return a <= b + PRICE_EPSILON;
}

/** A price that can fill an order or value a position. */
export function isUsablePrice(price: number): boolean {
  return Number.isFinite(price) && price > 0;
}

/** Percent change of `value` against `base`; 0 when the base cannot carry a ratio. */
export function returnRatePercent(value: number, base: number): number {
  if (!Number.isFinite(value) || !Number.isFinite(base) || base === 0) return 0;
  return (value / base - 1) * 100;
}
