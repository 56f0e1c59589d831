// The title catalogue and the interface's font stacks name Windows families. On Linux each of
// those names is an @font-face alias of an installed open family of the same kind (metric-compatible
// where one exists), so the titles the user picks look different from each other, and the preview
// and the exported titles, both drawn in the page, use the same face.
import type { InstalledFace, InstalledFamily } from './installed-faces';
import { installedFamilies as f } from './installed-faces';

export interface FontAlias {
  /** The family name the program uses. */
  family: string;
  target: InstalledFamily;
  /** Draw every requested weight with this one weight of the target (single-weight display faces). */
  onlyWeight?: number;
}

export const fontAliases: readonly FontAlias[] = [
  // The title catalogue.
  { family: 'Segoe UI', target: f.inter },
  { family: 'Arial', target: f.liberationSans },
  { family: 'Arial Black', target: f.inter, onlyWeight: 900 },
  { family: 'Bahnschrift', target: f.notoSansDisplay },
  { family: 'Calibri', target: f.carlito },
  { family: 'Cambria', target: f.caladea },
  { family: 'Candara', target: f.notoSans },
  { family: 'Century Gothic', target: f.urwGothic },
  { family: 'Comic Sans MS', target: f.comicNeue },
  { family: 'Consolas', target: f.notoSansMono },
  { family: 'Constantia', target: f.c059 },
  { family: 'Corbel', target: f.carlito },
  { family: 'Courier New', target: f.liberationMono },
  { family: 'Franklin Gothic Medium', target: f.nimbusSans },
  { family: 'Gabriola', target: f.z003 },
  { family: 'Georgia', target: f.notoSerif },
  // Impact's heavy condensed capitals; the one such face installed has no lower case.
  { family: 'Impact', target: f.bebasNeue, onlyWeight: 700 },
  { family: 'Ink Free', target: f.dancingScript },
  { family: 'Lucida Console', target: f.dejaVuSansMono },
  { family: 'Palatino Linotype', target: f.p052 },
  { family: 'Segoe Print', target: f.comicNeue },
  { family: 'Segoe Script', target: f.dancingScript },
  { family: 'Tahoma', target: f.dejaVuSansCondensed },
  { family: 'Times New Roman', target: f.liberationSerif },
  { family: 'Trebuchet MS', target: f.notoSans },
  { family: 'Verdana', target: f.dejaVuSans },
  // The interface's font stacks.
  { family: 'Segoe UI Variable Display', target: f.interDisplay },
  { family: 'Roboto', target: f.inter },
  { family: 'Cascadia Mono', target: f.dejaVuSansMono },
  { family: 'Apple Color Emoji', target: f.notoColorEmoji },
  { family: 'Segoe UI Emoji', target: f.notoColorEmoji },
];

function quote(name: string): string {
  return `'${name.replace(/\\/g, '\\\\').replace(/'/g, "\\'")}'`;
}

function faceRule(alias: FontAlias, face: InstalledFace, weightRange: boolean): string {
  const sources = [...new Set([...face.names, alias.target.family])].map((name) => `local(${quote(name)})`);
  return [
    '@font-face {',
    `  font-family: ${quote(alias.family)};`,
    `  font-style: ${face.italic ? 'italic' : 'normal'};`,
    // A family with one weight covers them all, so no weight is ever faked by smearing the glyphs.
    `  font-weight: ${weightRange ? '1 1000' : face.weight};`,
    `  src: ${sources.join(', ')};`,
    '}',
  ].join('\n');
}

/** The faces an alias draws with, and whether one weight stands for all weights. */
export function aliasFaces(alias: FontAlias): { faces: InstalledFace[]; oneWeight: boolean } {
  const faces = alias.target.faces.filter((face) => alias.onlyWeight === undefined || face.weight === alias.onlyWeight);
  return { faces, oneWeight: new Set(faces.map((face) => face.weight)).size === 1 };
}

/** The @font-face rules of every alias, face by face. */
export function fontFaceCss(aliases: readonly FontAlias[] = fontAliases): string {
  const rules = aliases.flatMap((alias) => {
    const { faces, oneWeight } = aliasFaces(alias);
    return faces.map((face) => faceRule(alias, face, oneWeight));
  });
  return `/* Generated from web/fonts/font-aliases.ts by its test (vitest -u); do not edit. */\n\n${rules.join('\n\n')}\n`;
}
