/** Prices above 100 with one decimal, others with two. */
export function formatPrice(value: number): string {
  return value > 100 ? value.toFixed(1) : value.toFixed(2);
}
