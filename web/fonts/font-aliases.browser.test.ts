import { describe, expect, test } from 'vitest';
import { fontFamilies } from '../model/catalogues';
import type { FontAlias } from './font-aliases';
import { fontAliases } from './font-aliases';
import './font-aliases.css';

const ctx = document.createElement('canvas').getContext('2d')!;

function sampleFor(alias: FontAlias): string {
  // The emoji font holds no letters: with letters the measure would be the fallback's.
  return alias.target.kind === 'emoji' ? '📁🎬🎵✨' : 'Handgloves 0123 The quick brown fox jumps';
}

function width(font: string, text = 'Handgloves 0123 The quick brown fox jumps'): number {
  ctx.font = font;
  return Math.round(ctx.measureText(text).width * 100) / 100;
}

function faceStyles(alias: FontAlias): string[] {
  const faces = alias.target.faces.filter((face) => alias.onlyWeight === undefined || face.weight === alias.onlyWeight);
  return faces.map((face) => `${face.italic ? 'italic ' : ''}${face.weight}`);
}

describe.each(fontAliases)('$family', (alias) => {
  const { family } = alias;
  const sample = sampleFor(alias);

  test(`every face loads from the installed ${alias.target.family}`, async () => {
    // A local() source that names no installed face makes the load reject with a network error.
    for (const style of faceStyles(alias)) {
      const faces = await document.fonts.load(`${style} 40px "${family}"`, sample);
      expect(faces.map((face) => face.status), style).toEqual(['loaded']);
    }
    // Resolved, the family is drawn alike whatever follows it in the stack.
    expect(width(`40px "${family}", monospace`, sample)).toBe(width(`40px "${family}", serif`, sample));
  });

  // Monospaced bold keeps the advances of the regular face, so only proportional faces tell.
  const hasBold = new Set(faceStyles(alias)).has('700') && alias.target.kind !== 'mono';
  test.skipIf(!hasBold && alias.onlyWeight === undefined)('bold is a face of its own', () => {
    const regular = width(`400 40px "${family}"`, sample);
    const bold = width(`700 40px "${family}"`, sample);
    if (alias.onlyWeight === undefined) expect(bold).not.toBe(regular);
    else expect(bold).toBe(regular); // one heavy face for every weight
  });
});

test.each([
  ['Arial', 'Liberation Sans'],
  ['Times New Roman', 'Liberation Serif'],
  ['Courier New', 'Liberation Mono'],
  ['Calibri', 'Carlito'],
  ['Cambria', 'Caladea'],
])('%s keeps the metrics of %s', async (family, metricTwin) => {
  await document.fonts.load(`700 40px "${family}"`);
  for (const weight of [400, 700]) expect(width(`${weight} 40px "${family}"`)).toBe(width(`${weight} 40px "${metricTwin}"`));
});

test('the catalogue families no longer all measure alike', async () => {
  await Promise.all(fontFamilies.map((family) => document.fonts.load(`40px "${family}"`)));
  const widths = new Set(fontFamilies.map((family) => width(`40px "${family}", sans-serif`)));
  const unknown = new Set(['No Such Family A', 'No Such Family B'].map((family) => width(`40px "${family}", sans-serif`)));
  expect(unknown.size).toBe(1);
  expect(widths.size).toBeGreaterThanOrEqual(18);
});
