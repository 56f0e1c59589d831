import { describe, expect, it } from 'vitest';
import { defaultVisual, type ClipVisual } from '../model/project';
import { looks } from '../model/catalogues';
import {
  colourMatrix,
  colourSteps,
  cssFilter,
  ffmpegColourFilter,
  lookFilters,
  stepMatrix,
  type ColourMatrix,
} from './looks';

/** A clip's visual settings as a damaged file may hold them. */
const visual = (patch: { [K in keyof ClipVisual]?: unknown }): ClipVisual => ({ ...defaultVisual(), ...patch }) as ClipVisual;
// The float mix with the offsets on the alpha term: red, green and blue rows of r:g:b:a weights.
const mix = (r: string, g: string, b: string) =>
  `format=gbrapf32,colorchannelmixer=${[['r', r], ['g', g], ['b', b]]
    .map(([out, w]) => w.split(':').map((x, i) => `${out}${'rgba'[i]}=${x}`).join(':'))
    .join(':')},format=gbrp`;

function apply(m: ColourMatrix, rgb: readonly number[]): number[] {
  return m.map((row) => row[0] * rgb[0] + row[1] * rgb[1] + row[2] * rgb[2] + row[3]);
}

describe('the look catalogue', () => {
  it('gives every look, named once, its steps', () => {
    expect(looks.map((l) => l.id)).toEqual(Object.keys(lookFilters));
    expect(new Set(looks.map((l) => l.id)).size).toBe(looks.length);
  });
});

describe('colour renderings', () => {
  it.each([
    ['neutral settings', {}, 'none', ''],
    [
      'look bw',
      { look: 'bw' },
      'grayscale(1)',
      mix('0.2126:0.7152:0.0722:0', '0.2126:0.7152:0.0722:0', '0.2126:0.7152:0.0722:0'),
    ],
    [
      'look vivid',
      { look: 'vivid' },
      'saturate(1.35) contrast(1.1)',
      mix('1.403:-0.2753:-0.0277:-0.05', '-0.082:1.2097:-0.0277:-0.05', '-0.082:-0.2753:1.4573:-0.05'),
    ],
    [
      'contrast 1.2 alone',
      { contrast: 1.2 },
      'contrast(1.2)',
      mix('1.2:0:0:-0.1', '0:1.2:0:-0.1', '0:0:1.2:-0.1'),
    ],
    [
      'brightness 0.1 alone',
      { brightness: 0.1 },
      'brightness(1.1)',
      mix('1.1:0:0:0', '0:1.1:0:0', '0:0:1.1:0'),
    ],
    [
      'saturation 0 is the saturate matrix, not grayscale',
      { saturation: 0 },
      'saturate(0)',
      mix('0.213:0.715:0.072:0', '0.213:0.715:0.072:0', '0.213:0.715:0.072:0'),
    ],
    ['clip steps come before the look', { brightness: 0.1, look: 'vivid' }, 'brightness(1.1) saturate(1.35) contrast(1.1)', null],
    ['hue-rotate in degrees', { look: 'cool' }, 'hue-rotate(-14deg) saturate(0.95) contrast(1.05)', null],
    ['an unknown look is drawn as none', { look: 'sunset-2030' }, 'none', ''],
    ['a look id from the object prototype is unknown too', { look: 'constructor' }, 'none', ''],
    ['non-numbers from a damaged file count as neutral', { brightness: NaN, contrast: null as unknown as number }, 'none', ''],
  ])('%s', (_, patch, css, ffmpeg) => {
    const v = visual(patch);
    expect(cssFilter(v)).toBe(css);
    if (ffmpeg !== null) expect(ffmpegColourFilter(v)).toBe(ffmpeg);
    expect(colourMatrix(v) === null).toBe(css === 'none');
  });

  it('mixes gains above the mixer limit at a fraction and doubles them back', () => {
    expect(ffmpegColourFilter(visual({ contrast: 1.8, look: 'vivid' }))).toBe(
      mix('1.2627:-0.2477:-0.0249:-0.245', '-0.0738:1.0888:-0.0249:-0.245', '-0.0738:-0.2477:1.3116:-0.245')
        .replace(',format=gbrp', ',colorchannelmixer=rr=2:gg=2:bb=2,format=gbrp'),
    );
  });

  it('composes the steps so that the first one acts first', () => {
    const pixel = [0.9, 0.4, 0.1];
    for (const look of looks) {
      const v = visual({ look: look.id, brightness: -0.2, contrast: 1.3, saturation: 1.7 });
      const stepwise = colourSteps(v).reduce((rgb, step) => apply(stepMatrix(step), rgb), pixel);
      const composed = apply(colourMatrix(v)!, pixel);
      composed.forEach((value, c) => expect(value).toBeCloseTo(stepwise[c], 12));
    }
  });

  it('keeps greys grey through hue-rotate, and clamps sepia and grayscale amounts at 1', () => {
    expect(apply(stepMatrix(['hue-rotate', 77]), [0.5, 0.5, 0.5]).map((x) => x.toFixed(12))).toEqual(
      Array(3).fill((0.5).toFixed(12)),
    );
    expect(stepMatrix(['sepia', 3])).toEqual(stepMatrix(['sepia', 1]));
    expect(stepMatrix(['grayscale', 2])).toEqual(stepMatrix(['grayscale', 1]));
  });
});
