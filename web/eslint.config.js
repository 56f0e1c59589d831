import tseslint from 'typescript-eslint';

// Imports run one way: model <- render, export, generate <- bridge and the workflows <- screens.
// Each rule below lists what a layer may not import; tests may reach further to compare layers.
const react = { group: ['react', 'react-dom', 'react/*', 'react-dom/*'], message: 'Pure modules do not import React.' };
const host = {
  group: ['**/bridge', '**/bridge/**', '**/media/**', '**/project-files/**', '**/export-run/**', '**/generated-media/**'],
  message: 'Pure modules do not talk to the host or run workflows.',
};
const screens = {
  group: ['**/ui/**', '**/shell/**', '**/preview/**', '**/timeline/**', '**/inspector/**', '**/library/**', '**/dialogs/**',
    '**/updates/**'],
  message: 'Pure modules do not import the screens.',
};
const render = { group: ['**/render/**'], message: 'This layer does not import the compositor.' };
const exporting = { group: ['**/export/**'], message: 'This layer does not import the export graph.' };
const generate = { group: ['**/generate/**'], message: 'This layer does not import the generators.' };
// The compositor's formulas that the export graph shares, so that preview and export agree.
const sharedFormulas = ['**/render/looks', '**/render/framing', '**/render/overlays'];

const banned = (...patterns) => ({ 'no-restricted-imports': ['error', { patterns }] });
const notTests = ['**/*.test.ts', '**/*.test.tsx', '**/testing/**', '**/test-*.ts'];

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  ...tseslint.configs.recommended,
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
    rules: banned(react, screens, exporting, generate),
  },
  {
    files: ['export/**/*.ts'],
    ignores: notTests,
    rules: banned(react, host, screens, generate, { ...render, group: ['**/render/**', ...sharedFormulas.map((p) => `!${p}`)] }),
  },
  {
    files: ['generate/**/*.ts'],
    ignores: notTests,
    rules: banned(react, host, screens, render, exporting),
  },
  {
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
);
