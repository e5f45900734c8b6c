// Indicator values as the legends and captions write them: a fixed number of decimals, and a
// value that rounds to zero reads "0.000", never "-0.000".

export function fixedText(value: number, digits: number): string {
  const text = value.toFixed(digits);
  return /^-0(\.0*)?$/.test(text) ? text.slice(1) : text;
}
