// The open font families this program draws with on Linux (Debian packages in
// scripts/debian-packages.txt), face by face: the CSS weight and style of each face and the names
// local() can find it by. Chromium matches local() against a face's full name or PostScript name
// (fontconfig's fullname and postscriptname); WebKitGTK looks the text up as a family name and
// picks the face by the requested weight, so every face also ends with its family name. That
// family must not resolve to Type 1 files, which neither engine draws: Nimbus Sans Narrow does,
// so it is not used.
export interface InstalledFace {
  weight: number;
  italic: boolean;
  /**
   * Full name and PostScript name, as `fc-list : fullname postscriptname` prints them, and for a
   * face that an alias uses alone, a family name that holds only that face (what WebKitGTK needs).
   */
  names: readonly string[];
}

export type FontKind = 'sans' | 'serif' | 'mono' | 'script' | 'emoji';

export interface InstalledFamily {
  family: string;
  /** The Debian package that installs it. */
  pkg: string;
  kind: FontKind;
  faces: readonly InstalledFace[];
}

const weightNames: Record<number, string> = {
  100: 'Thin',
  200: 'Extra Light',
  300: 'Light',
  400: 'Regular',
  500: 'Medium',
  600: 'Semi Bold',
  700: 'Bold',
  800: 'Extra Bold',
  900: 'Black',
};

/**
 * The nine weights of Inter and Inter Display, upright and italic. Weights other than regular and
 * bold also carry a family name of their own ("Inter Black"), listed last.
 */
function interFaces(family: string): InstalledFace[] {
  const postScript = family.replace(/ /g, '');
  return Object.entries(weightNames).flatMap(([w, name]) => {
    const weight = Number(w);
    const psName = name.replace(/ /g, '');
    const upright = weight === 400 ? ['Regular', 'Regular'] : [name, psName];
    const italic = weight === 400 ? ['Italic', 'Italic'] : [`${name} Italic`, `${psName}Italic`];
    const ownFamily = weight === 400 || weight === 700 ? [] : [`${family} ${name}`];
    return [
      { weight, italic: false, names: [`${family} ${upright[0]}`, `${postScript}-${upright[1]}`, ...ownFamily] },
      { weight, italic: true, names: [`${family} ${italic[0]}`, `${postScript}-${italic[1]}`, ...ownFamily] },
    ];
  });
}

/** Regular, Italic, Bold and Bold Italic, named the way most families name them. */
function fourFaces(family: string, regular: [string, string], italicWord = 'Italic'): InstalledFace[] {
  const ps = family.replace(/ /g, '');
  return [
    { weight: 400, italic: false, names: regular },
    { weight: 400, italic: true, names: [`${family} ${italicWord}`, `${ps}-${italicWord}`] },
    { weight: 700, italic: false, names: [`${family} Bold`, `${ps}-Bold`] },
    { weight: 700, italic: true, names: [`${family} Bold ${italicWord}`, `${ps}-Bold${italicWord}`] },
  ];
}

export const installedFamilies = {
  inter: { family: 'Inter', pkg: 'fonts-inter', kind: 'sans', faces: interFaces('Inter') },
  interDisplay: { family: 'Inter Display', pkg: 'fonts-inter', kind: 'sans', faces: interFaces('Inter Display') },
  liberationSans: {
    family: 'Liberation Sans',
    pkg: 'fonts-liberation2',
    kind: 'sans',
    faces: fourFaces('Liberation Sans', ['Liberation Sans', 'LiberationSans']),
  },
  liberationSerif: {
    family: 'Liberation Serif',
    pkg: 'fonts-liberation2',
    kind: 'serif',
    faces: fourFaces('Liberation Serif', ['Liberation Serif', 'LiberationSerif']),
  },
  liberationMono: {
    family: 'Liberation Mono',
    pkg: 'fonts-liberation2',
    kind: 'mono',
    faces: fourFaces('Liberation Mono', ['Liberation Mono', 'LiberationMono']),
  },
  carlito: { family: 'Carlito', pkg: 'fonts-crosextra-carlito', kind: 'sans', faces: fourFaces('Carlito', ['Carlito', 'Carlito']) },
  caladea: {
    family: 'Caladea',
    pkg: 'fonts-crosextra-caladea',
    kind: 'serif',
    faces: fourFaces('Caladea', ['Caladea Regular', 'Caladea-Regular']),
  },
  comicNeue: {
    family: 'Comic Neue',
    pkg: 'fonts-comic-neue',
    kind: 'script',
    faces: [
      { weight: 300, italic: false, names: ['Comic Neue Light', 'ComicNeue-Light'] },
      { weight: 300, italic: true, names: ['Comic Neue Light Italic', 'ComicNeue-LightItalic'] },
      ...fourFaces('Comic Neue', ['Comic Neue Regular', 'ComicNeue-Regular']),
    ],
  },
  urwGothic: {
    family: 'URW Gothic',
    pkg: 'fonts-urw-base35',
    kind: 'sans',
    faces: [
      { weight: 400, italic: false, names: ['URW Gothic Book', 'URWGothic-Book'] },
      { weight: 400, italic: true, names: ['URW Gothic Book Oblique', 'URWGothic-BookOblique'] },
      { weight: 600, italic: false, names: ['URW Gothic Demi', 'URWGothic-Demi'] },
      { weight: 600, italic: true, names: ['URW Gothic Demi Oblique', 'URWGothic-DemiOblique'] },
    ],
  },
  p052: {
    family: 'P052',
    pkg: 'fonts-urw-base35',
    kind: 'serif',
    faces: fourFaces('P052', ['P052 Roman', 'P052-Roman']),
  },
  c059: {
    family: 'C059',
    pkg: 'fonts-urw-base35',
    kind: 'serif',
    faces: [
      { weight: 400, italic: false, names: ['C059 Roman', 'C059-Roman'] },
      { weight: 400, italic: true, names: ['C059 Italic', 'C059-Italic'] },
      { weight: 700, italic: false, names: ['C059 Bold', 'C059-Bold'] },
      { weight: 700, italic: true, names: ['C059 Bold Italic', 'C059-BdIta'] },
    ],
  },
  z003: {
    family: 'Z003',
    pkg: 'fonts-urw-base35',
    kind: 'script',
    faces: [{ weight: 400, italic: false, names: ['Z003 Medium Italic', 'Z003-MediumItalic'] }],
  },
  nimbusSans: {
    family: 'Nimbus Sans',
    pkg: 'fonts-urw-base35',
    kind: 'sans',
    faces: fourFaces('Nimbus Sans', ['Nimbus Sans', 'NimbusSans-Regular']),
  },
  dejaVuSans: {
    family: 'DejaVu Sans',
    pkg: 'fonts-dejavu-core',
    kind: 'sans',
    faces: [
      { weight: 200, italic: false, names: ['DejaVu Sans ExtraLight', 'DejaVuSans-ExtraLight'] },
      ...fourFaces('DejaVu Sans', ['DejaVu Sans', 'DejaVuSans'], 'Oblique'),
    ],
  },
  dejaVuSansCondensed: {
    // A width of DejaVu Sans: fontconfig files it under that family, so WebKit finds it by style.
    family: 'DejaVu Sans Condensed',
    pkg: 'fonts-dejavu-core',
    kind: 'sans',
    faces: fourFaces('DejaVu Sans Condensed', ['DejaVu Sans Condensed', 'DejaVuSansCondensed'], 'Oblique'),
  },
  dejaVuSansMono: {
    family: 'DejaVu Sans Mono',
    pkg: 'fonts-dejavu-core',
    kind: 'mono',
    faces: fourFaces('DejaVu Sans Mono', ['DejaVu Sans Mono', 'DejaVuSansMono'], 'Oblique'),
  },
  notoSans: {
    family: 'Noto Sans',
    pkg: 'fonts-noto-core',
    kind: 'sans',
    faces: fourFaces('Noto Sans', ['Noto Sans Regular', 'NotoSans-Regular']),
  },
  notoSansDisplay: {
    family: 'Noto Sans Display',
    pkg: 'fonts-noto-core',
    kind: 'sans',
    faces: fourFaces('Noto Sans Display', ['Noto Sans Display Regular', 'NotoSansDisplay-Regular']),
  },
  notoSerif: {
    family: 'Noto Serif',
    pkg: 'fonts-noto-core',
    kind: 'serif',
    faces: fourFaces('Noto Serif', ['Noto Serif Regular', 'NotoSerif-Regular']),
  },
  notoSansMono: {
    family: 'Noto Sans Mono',
    pkg: 'fonts-noto-mono',
    kind: 'mono',
    faces: [
      { weight: 400, italic: false, names: ['Noto Sans Mono Regular', 'NotoSansMono-Regular'] },
      { weight: 700, italic: false, names: ['Noto Sans Mono Bold', 'NotoSansMono-Bold'] },
    ],
  },
  dancingScript: {
    family: 'Dancing Script',
    pkg: 'fonts-dancingscript',
    kind: 'script',
    faces: [
      { weight: 400, italic: false, names: ['DancingScript'] },
      { weight: 700, italic: false, names: ['Dancing Script Bold', 'DancingScript-Bold'] },
    ],
  },
  bebasNeue: {
    // Capitals only: its lower-case letters are capitals too.
    family: 'Bebas Neue',
    pkg: 'fonts-bebas-neue',
    kind: 'sans',
    faces: [
      { weight: 400, italic: false, names: ['BebasNeueRegular', 'Bebas Neue Regular'] },
      { weight: 700, italic: false, names: ['BebasNeueBold', 'Bebas Neue Bold'] },
    ],
  },
  notoColorEmoji: {
    family: 'Noto Color Emoji',
    pkg: 'fonts-noto-color-emoji',
    kind: 'emoji',
    faces: [{ weight: 400, italic: false, names: ['Noto Color Emoji', 'NotoColorEmoji'] }],
  },
} satisfies Record<string, InstalledFamily>;
