import { describe, expect, it } from 'vitest';
import { defaultTextStyle, type TextAnim } from '../model/project';
import { fontFamilies, rgbaText, textAnimation, textFadeLength, titleTemplates, wrapLines } from './titles';

describe('title catalogues', () => {
  it('has 12 templates with known fonts and 26 font families', () => {
    expect(titleTemplates.map((t) => t.id)).toEqual([
      'big', 'elegant', 'cinema', 'impact', 'lower', 'caption', 'hand', 'neon', 'type', 'minimal', 'boxed', 'credits',
    ]);
    expect(fontFamilies).toHaveLength(26);
    for (const t of titleTemplates) {
      expect(fontFamilies).toContain(t.style.font ?? defaultTextStyle().font);
      expect(Object.keys(defaultTextStyle())).toEqual(expect.arrayContaining(Object.keys(t.style)));
    }
  });
});

describe('textFadeLength', () => {
  it.each([
    [1, 0.25],
    [2, 0.5],
    [60, 0.5],
  ])('%s s -> %s s', (d, L) => expect(textFadeLength(d)).toBe(L));
});

describe('textAnimation', () => {
  const W = 1000;
  const H = 500;
  const item = (anim: TextAnim, duration: number) => ({ duration, style: { anim } });
  // [anim, duration, t, alpha, dx, dy]
  it.each([
    ['fade', 1, 0, 0, 0, 0],
    ['fade', 1, 0.125, 0.5, 0, 0],
    ['fade', 1, 0.5, 1, 0, 0],
    ['fade', 1, 0.875, 0.5, 0, 0],
    ['fade', 1, 1, 0, 0, 0],
    ['fade', 4, 0.25, 0.5, 0, 0],
    ['fade', 4, 3.75, 0.5, 0, 0],
    ['none', 1, 0, 1, 0, 0],
    ['none', 1, 0.999, 1, 0, 0],
    ['slide-up', 4, 0, 0, 0, 30],
    ['slide-up', 4, 0.25, 0.5, 0, 7.5],
    ['slide-up', 4, 0.5, 1, 0, 0],
    ['slide-left', 4, 0, 0, 60, 0],
    ['slide-left', 4, 3.9, 0.2, 0, 0],
    ['slide-right', 4, 0.25, 0.5, -15, 0],
    ['fade', 0, 0, 0, 0, 0],
  ] as const)('%s over %s s at %s s', (anim, d, t, alpha, dx, dy) => {
    const got = textAnimation(item(anim, d), t, W, H);
    expect(got.alpha).toBeCloseTo(alpha, 12);
    expect(got.dx).toBeCloseTo(dx, 9);
    expect(got.dy).toBeCloseTo(dy, 9);
  });
});

describe('wrapLines', () => {
  // Every character measures 10 px, like a monospaced font.
  const mono = { measureText: (text: string) => ({ width: text.length * 10 }) };
  it.each([
    ['fits on one line', 'hello world', 110, ['hello world']],
    ['two words that do not fit side by side', 'hello world', 100, ['hello', 'world']],
    ['greedy filling', 'a bb cc dd e', 50, ['a bb', 'cc dd', 'e']],
    ['runs of white space', '  one \t two  ', 200, ['one two']],
    ['a blank line in the middle stays', 'top\n\nbottom', 200, ['top', '', 'bottom']],
    ['a word wider than the line is not broken', 'x incomprehensibilities y', 50, ['x', 'incomprehensibilities', 'y']],
    ['the empty text is one empty line', '', 100, ['']],
  ])('%s', (_, text, max, lines) => expect(wrapLines(mono, text, max)).toEqual(lines));
});

describe('rgbaText', () => {
  it.each([
    ['#e11d48', 1, 'rgba(225,29,72,1)'],
    ['#0b1220', 0.75, 'rgba(11,18,32,0.75)'],
    ['#fff', 0.5, 'rgba(255,240,0,0.5)'],
    ['#11223344', 0.1, 'rgba(17,34,51,0.1)'],
  ])('%s at %s', (colour, alpha, text) => expect(rgbaText(colour, alpha)).toBe(text));
});
