// Instrument codes arrive with or without a market's letters ("SH600000", "600000.SZ"); records,
// price limits and lookups all go by the six digits alone.

/** The last six digits of a code that may carry a market prefix or suffix ("SH600000" → "600000"). */
export function cleanCode(text: string): string {
  return text.replace(/\D/g, '').slice(-6);
}
