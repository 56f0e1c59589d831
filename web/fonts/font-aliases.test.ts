import { execFile, execFileSync } from 'node:child_process';
import { readFileSync } from 'node:fs';
import { promisify } from 'node:util';
import { expect, test } from 'vitest';
import { fontFamilies } from '../model/catalogues';
import { titleTemplates } from '../model/title-templates';
import { aliasFaces, fontAliases, fontFaceCss } from './font-aliases';
import { installedFamilies } from './installed-faces';

const aliased = new Set(fontAliases.map((alias) => alias.family));

/** What fontconfig answers for a pattern, as `format` text; the calls run side by side. */
async function fcMatch(pattern: string, format: string): Promise<string> {
  const { stdout } = await promisify(execFile)('fc-match', ['--format', format, pattern], { encoding: 'utf8' });
  return stdout;
}

test('the style sheet holds the generated rules (run vitest -u after changing the aliases)', async () => {
  await expect(fontFaceCss()).toMatchFileSnapshot('./font-aliases.css');
});

test('every family of the title catalogue and the templates has an alias', () => {
  expect(fontFamilies.filter((family) => !aliased.has(family))).toEqual([]);
  const templateFonts = titleTemplates.flatMap((t) => (t.style.font ? [t.style.font] : []));
  expect(templateFonts.filter((family) => !aliased.has(family))).toEqual([]);
});

test('every named family of the font stacks in the style sheet is an alias or installed', () => {
  const css = readFileSync(new URL('../styles.css', import.meta.url), 'utf8');
  const stacks = [...css.matchAll(/font-family:([^;]+);|--font-(?:sans|mono):([^;]+);/g)].map((m) => m[1] ?? m[2]);
  const named = stacks.flatMap((stack) => [...stack.matchAll(/'([^']+)'/g)].map((m) => m[1]));
  const installed = new Set(Object.values(installedFamilies).map((family) => family.family));
  expect(named.length).toBeGreaterThan(10);
  expect(named.filter((family) => !aliased.has(family) && !installed.has(family))).toEqual([]);
});

test('every face the aliases name is installed under that name', () => {
  // fontconfig is what both Chromium and WebKitGTK ask for local() faces on Linux; neither draws
  // Type 1 fonts, whose names therefore do not count.
  const listed = execFileSync('fc-list', ['--format', '%{fontformat}\t%{fullname}\t%{postscriptname}\t%{family}\n'], { encoding: 'utf8' });
  const known = new Set(
    listed
      .split('\n')
      .filter((line) => /^(TrueType|CFF)\t/.test(line))
      .flatMap((line) => line.split('\t').slice(1).join(',').split(','))
      .map((name) => name.trim()),
  );
  const missing = Object.values(installedFamilies).flatMap((family) =>
    family.faces.flatMap((face) => face.names.filter((name) => !known.has(name)).map((name) => `${family.family}: ${name}`)),
  );
  expect(missing).toEqual([]);
});

test('every family, asked for by name and weight as WebKitGTK asks, resolves to a drawable face of its own', async () => {
  // fontconfig's weight scale for the CSS weights 100 to 900.
  const fcWeight: Record<number, number> = { 100: 0, 200: 40, 300: 50, 400: 80, 500: 100, 600: 180, 700: 200, 800: 205, 900: 210 };
  const checks = Object.values(installedFamilies).flatMap(({ family, faces }) =>
    faces.map(async (face) => {
      const pattern = `${family}:weight=${fcWeight[face.weight]}:slant=${face.italic ? 100 : 0}`;
      const found = await fcMatch(pattern, '%{fontformat}\t%{family}');
      const [format, families] = found.split('\t');
      return families.split(',').includes(family) && format !== 'Type 1' ? [] : [`${pattern} -> ${found}`];
    }),
  );
  expect((await Promise.all(checks)).flat()).toEqual([]);
}, 180_000);  // hundreds of fc-match runs at once: slow while the other suites run beside it

test('a face that stands for every weight is found by a name of its own, without a weight', async () => {
  // WebKitGTK asks fontconfig for local() names as families at the requested weight; for an alias
  // with one face, some name must lead to that face whatever weight the page asks for.
  const checks = fontAliases.flatMap((alias) => {
    const { faces, oneWeight } = aliasFaces(alias);
    if (!oneWeight) return [];
    return faces.map(async (face) => {
      const names = [...face.names, alias.target.family];
      const found = await Promise.all(names.map((name) => fcMatch(`${name}:weight=80:slant=${face.italic ? 100 : 0}`, '%{postscriptname}')));
      return found.some((ps) => face.names.includes(ps)) ? [] : [`${alias.family}: ${face.names[0]} -> ${found.join(', ')}`];
    });
  });
  expect((await Promise.all(checks)).flat()).toEqual([]);
}, 30_000);

test('every font package is in the set-up list', () => {
  const listed = readFileSync(new URL('../../scripts/debian-packages.txt', import.meta.url), 'utf8');
  const packages = new Set(listed.split('\n').map((line) => line.replace(/#.*/, '').trim()));
  expect(Object.values(installedFamilies).map((family) => family.pkg).filter((pkg) => !packages.has(pkg))).toEqual([]);
});
