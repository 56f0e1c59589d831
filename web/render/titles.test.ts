import { describe, expect, it } from 'vitest';
import { defaultTextStyle } from '../model/project';
import { fontFamilies } from '../model/catalogues';
import { titleTemplates } from '../model/title-templates';
import { rgbaText, wrapLines } from './titles';

describe('title catalogues', () => {
  it('names each template and font family once, and each template sets only known style fields and a listed font', () => {
    expect(new Set(titleTemplates.map((t) => t.id)).size).toBe(titleTemplates.length);
    expect(new Set(fontFamilies).size).toBe(fontFamilies.length);
    expect(fontFamilies).toContain(defaultTextStyle().font);
    for (const t of titleTemplates) {
      expect(fontFamilies).toContain(t.style.font ?? defaultTextStyle().font);
      expect(Object.keys(defaultTextStyle())).toEqual(expect.arrayContaining(Object.keys(t.style)));
    }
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
