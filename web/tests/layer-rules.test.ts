// The lint keeps the layers apart whatever the file's kind and however it imports: a trial module
// that breaks a rule, written as .ts or .tsx and importing statically or through import(), fails.
import { ESLint } from 'eslint';
import { describe, expect, it } from 'vitest';

const eslint = new ESLint({ cwd: new URL('..', import.meta.url).pathname });

async function problems(file: string, text: string): Promise<string[]> {
  const [result] = await eslint.lintText(text, { filePath: file });
  return result.messages.map((message) => message.ruleId ?? message.message);
}

describe('the layer rules', () => {
  it.each([
    ['a compositor module importing a screen', 'render/trial.ts', `import { Button } from '../ui';\nexport const b = Button;`],
    ['the same as .tsx', 'render/trial.tsx', `import { Button } from '../ui';\nexport const b = Button;`],
    ['the same through import()', 'render/trial.ts', `export const load = () => import('../ui');`],
    ['a model module importing React, as .tsx', 'model/trial.tsx', `import { useState } from 'react';\nexport const u = useState;`],
    ['the model loading the bridge through import()', 'model/trial.ts', `export const load = () => import('../bridge/commands');`],
    ['the export graph loading the compositor through import()', 'export/trial.ts', `export const load = () => import('../render/draw-frame');`],
    ['a screen importing the shell', 'timeline/trial.tsx', `import { App } from '../shell/app';\nexport const a = App;`],
    ['the kit importing the shell', 'ui/trial.ts', `export const load = () => import('../shell/app');`],
    ['project files running the media workflow', 'project-files/trial.ts', `import { reprepareMissing } from '../media/preparation';\nexport const r = reprepareMissing;`],
    ['an import of a computed name', 'render/trial.ts', `const name = '../ui';\nexport const load = () => import(name);`],
  ])('%s fails', async (_what, file, text) => {
    expect((await problems(file, text)).filter((rule) => /restricted/.test(rule))).not.toEqual([]);
  });

  it.each([
    ['the export graph reading a shared formula', 'export/trial.ts', `import { lookFilters } from '../render/looks';\nexport const l = lookFilters;`],
    ['a screen loading a module on demand', 'shell/trial.tsx', `export const load = () => import('../dialogs');`],
  ])('%s passes', async (_what, file, text) => {
    expect((await problems(file, text)).filter((rule) => /restricted/.test(rule))).toEqual([]);
  });
});
