import { describe, expect, it } from 'vitest';
import { defaultVisual, type ClipVisual } from '../model/project';
import {
  colourMatrix,
  colourSteps,
  cssFilter,
  ffmpegColourFilter,
  lookFilters,
  looks,
  stepMatrix,
  type ColourMatrix,
} from './looks';

const visual = (patch: Partial<ClipVisual>): ClipVisual => ({ ...defaultVisual(), ...patch });
const lut = (o: string) => `,lutrgb=r='clip(val+${o},0,255)':g='clip(val+${o},0,255)':b='clip(val+${o},0,255)'`;

function apply(m: ColourMatrix, rgb: readonly number[]): number[] {
  return m.map((row) => row[0] * rgb[0] + row[1] * rgb[1] + row[2] * rgb[2] + row[3]);
}

describe('the look catalogue', () => {
  it('has twelve looks, each with its steps', () => {
    expect(looks.map((l) => l.id)).toEqual(Object.keys(lookFilters));
    expect(looks).toHaveLength(12);
  });
});

describe('colour renderings', () => {
  it.each([
    ['neutral settings', {}, 'none', ''],
    [
      'look bw',
      { look: 'bw' },
      'grayscale(1)',
      'format=rgb24,colorchannelmixer=rr=0.2126:rg=0.7152:rb=0.0722:gr=0.2126:gg=0.7152:gb=0.0722:br=0.2126:bg=0.7152:bb=0.0722',
    ],
    [
      'look vivid',
      { look: 'vivid' },
      'saturate(1.35) contrast(1.1)',
      'format=rgb24,colorchannelmixer=rr=1.403:rg=-0.2753:rb=-0.0277:gr=-0.082:gg=1.2097:gb=-0.0277:br=-0.082:bg=-0.2753:bb=1.4573' +
        lut('-12.75'),
    ],
    [
      'contrast 1.2 alone',
      { contrast: 1.2 },
      'contrast(1.2)',
      'format=rgb24,colorchannelmixer=rr=1.2:rg=0:rb=0:gr=0:gg=1.2:gb=0:br=0:bg=0:bb=1.2' + lut('-25.5'),
    ],
    [
      'brightness 0.1 alone',
      { brightness: 0.1 },
      'brightness(1.1)',
      'format=rgb24,colorchannelmixer=rr=1.1:rg=0:rb=0:gr=0:gg=1.1:gb=0:br=0:bg=0:bb=1.1',
    ],
    [
      'saturation 0 is the saturate matrix, not grayscale',
      { saturation: 0 },
      'saturate(0)',
      'format=rgb24,colorchannelmixer=rr=0.213:rg=0.715:rb=0.072:gr=0.213:gg=0.715:gb=0.072:br=0.213:bg=0.715:bb=0.072',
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
