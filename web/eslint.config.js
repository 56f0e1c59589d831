import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// Imports run one way: model <- render, export, generate <- bridge <- the workflows <- screens;
// the store and its notifications are used from the workflows up.
// Each rule below lists what a layer may not import; tests may reach further to compare layers.

// A top folder of the page and everything in it, however deep the importing file sits: `../ui`
// names the kit's index as much as `../ui/button` a file, while `../model/timeline` is no screen.
const folders = (...names) => `^(\\.\\./)+(${names.join('|')})(/|$)`;
const react = { group: ['react', 'react-dom', 'react/*', 'react-dom/*'], message: 'Pure modules do not import React.' };
const workflowFolders = ['media', 'project-files', 'export-run', 'generated-media'];
const host = {
  regex: folders('bridge', ...workflowFolders),
  message: 'Pure modules do not talk to the host or run workflows.',
};
const workflows = { regex: folders(...workflowFolders), message: 'The bridge only talks to the host; workflows use it, not the other way.' };
// The editor's state and its notifications belong to the workflows and screens that act on them;
// a layer below draws or computes from what it is handed.
const store = {
  group: ['**/model/store', '**/model/commands', '**/model/live-edit', '**/model/toasts'],
  message: 'This layer does not reach the editor store or its notifications.',
};
const screens = {
  regex: folders('ui', 'shell', 'preview', 'timeline', 'inspector', 'library', 'dialogs', 'updates'),
  message: 'This layer does not import the screens.',
};
const render = { group: ['**/render/**'], message: 'This layer does not import the compositor.' };
const exporting = { group: ['**/export/**'], message: 'This layer does not import the export graph.' };
const generate = { group: ['**/generate/**'], message: 'This layer does not import the generators.' };
// The compositor's formulas that the export graph shares, so that preview and export agree.
const sharedFormulas = ['**/render/looks', '**/render/framing', '**/render/overlays'];

// The kit is the bottom of the screens: the shell builds on it, never the other way round.
const shell = {
  regex: folders('shell'),
  message: 'The kit does not import the shell: a control takes what it needs as props, or the store from ui/store-context.',
};
// The program's store is made once and reaches the components through the React context; every
// other module acts on the store it is given.
const programStore = {
  group: ['**/model/store', './store'],
  importNames: ['editorStore'],
  message: 'Take the store as a parameter, or from the React context (useEditorStore) in a component.',
};

// Every rule list also keeps the program's store out: a later entry replaces an earlier one's list.
const banned = (...patterns) => ({ 'no-restricted-imports': ['error', { patterns: [...patterns, programStore] }] });
const notTests = ['**/*.test.ts', '**/*.test.tsx', '**/testing/**', '**/test-*.ts'];

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  ...tseslint.configs.recommended,
  {
    files: ['**/*.ts', '**/*.tsx'],
    ignores: [...notTests, 'ui/store-context.ts'],
    rules: banned(),
  },
  {
    files: ['ui/**/*.ts', 'ui/**/*.tsx'],
    ignores: [...notTests, 'ui/store-context.ts'],
    rules: banned(shell),
  },
  {
    files: ['model/**/*.ts'],
    ignores: notTests,
    rules: banned(react, host, screens, render, exporting, generate),
  },
  {
    // The frame description's formulas in the compositor: pure like the model.
    files: ['render/{looks,framing,overlays,titles}.ts'],
    rules: banned(react, host, screens, exporting, generate),
  },
  {
    files: ['render/**/*.ts'],
    ignores: notTests,
    rules: banned(react, host, store, screens, exporting, generate),
  },
  {
    files: ['export/**/*.ts'],
    ignores: notTests,
    rules: banned(react, host, store, screens, generate, { ...render, group: ['**/render/**', ...sharedFormulas.map((p) => `!${p}`)] }),
  },
  {
    files: ['generate/**/*.ts'],
    ignores: notTests,
    rules: banned(react, host, store, screens, render, exporting),
  },
  {
    files: ['bridge/**/*.ts'],
    ignores: notTests,
    rules: banned(react, workflows, store, screens),
  },
  {
    files: ['media/**/*.ts', 'project-files/**/*.ts', 'export-run/**/*.ts', 'generated-media/**/*.ts'],
    ignores: notTests,
    rules: banned(react, screens),
  },
  reactHooks.configs.flat['recommended-latest'],
  {
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
);
