import { describe, expect, it } from 'vitest';
import { recordingContext } from '../../../testing/recording-context';
import { TextSizes } from './text-sizes';

const measures = (calls: string[]) => calls.filter((c) => c === 'measureText').length;

describe('text sizes', () => {
  it.each([
    [
      'the same text in the same font: measured once',
      [
        ['11px a', '10.50'],
        ['11px a', '10.50'],
      ],
      1,
    ],
    [
      'another text',
      [
        ['11px a', '10.50'],
        ['11px a', '10.60'],
      ],
      2,
    ],
    [
      'the same text in another font',
      [
        ['11px a', '10.50'],
        ['700 11px a', '10.50'],
      ],
      2,
    ],
  ])('%s', (_name, asked, expected) => {
    const { ctx, calls } = recordingContext();
    const sizes = new TextSizes();
    for (const [font, text] of asked) sizes.measure(ctx, font as string, 11, text as string);
    expect(measures(calls)).toBe(expected);
  });

  it('answers the advance width, and the font size for ink extents the context does not report', () => {
    const { ctx } = recordingContext();
    expect(new TextSizes().measure(ctx, '10px a', 10, 'abc')).toEqual({
      width: 21,
      ascent: 8,
      descent: 2,
    });
  });

  it('starts afresh once full, so a long session does not keep every text it ever showed', () => {
    const { ctx, calls } = recordingContext();
    const sizes = new TextSizes(2);
    for (const text of ['a', 'b', 'c', 'a']) sizes.measure(ctx, '10px a', 10, text);
    expect(measures(calls)).toBe(4);
  });
});
