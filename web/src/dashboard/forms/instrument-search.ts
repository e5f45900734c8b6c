// Which instrument a search text names. The text is trimmed and compared without letter case; the
// first instrument of the list that matches wins.

import type { Instrument } from '../../market/market-types';

export type SearchForm = 'blind' | 'intraday' | 'limit-up';

/** ST and *ST names (any letter case) are never offered for limit-up training. */
export function isSpecialTreatmentName(name: string): boolean {
  return /^\*?st/i.test(name);
}

export function suggestionText(instrument: Instrument): string {
  return `${instrument.code} ${instrument.name}`;
}

function candidates(form: SearchForm, instruments: readonly Instrument[]): readonly Instrument[] {
  return form === 'limit-up'
    ? instruments.filter((instrument) => !isSpecialTreatmentName(instrument.name))
    : instruments;
}

/** The instruments the suggestion list offers. */
export function suggestedInstruments(
  form: SearchForm,
  instruments: readonly Instrument[],
): readonly Instrument[] {
  return candidates(form, instruments);
}

export function matchInstrument(
  form: SearchForm,
  instruments: readonly Instrument[],
  text: string,
): Instrument | undefined {
  const wanted = text.trim().toLowerCase();
  if (wanted === '') return undefined;
  return candidates(form, instruments).find((instrument) => {
    const code = instrument.code.toLowerCase();
    const name = instrument.name.toLowerCase();
    if (code === wanted || name === wanted || `${code} ${name}` === wanted) return true;
    return form === 'blind' && `${name} ${code}` === wanted;
  });
}
