import type { Instrument } from '../../market/market-types';

/** The given code in specified mode, else an instrument drawn uniformly from the whole list. */
export function chooseInstrument(
  instruments: readonly Instrument[],
  mode: 'random' | 'specified',
  code: string | undefined,
  random: () => number,
): Instrument | undefined {
  if (mode === 'specified') return instruments.find((instrument) => instrument.code === code);
  if (instruments.length === 0) return undefined;
  return instruments[Math.min(instruments.length - 1, Math.floor(random() * instruments.length))];
}

/** Names under risk warning or on the way out of the market: never offered for limit-up boards. */
export function isRiskWarningName(name: string): boolean {
  return (
    /^\*?st/i.test(name) ||
    name.includes('退市') ||
    name.includes('风险警示') ||
    name.endsWith('退')
  );
}

/** Listed instruments that a limit-up training may use. */
export function limitUpCandidates(instruments: readonly Instrument[]): Instrument[] {
  return instruments.filter(
    (instrument) => instrument.status === 'listed' && !isRiskWarningName(instrument.name),
  );
}
