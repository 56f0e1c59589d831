import tseslint from 'typescript-eslint';

// Pure layers import nothing from React, the DOM bridge or the interface folders.
const pureLayerBan = {
  patterns: [
    { group: ['react', 'react-dom', 'react/*', 'react-dom/*'], message: 'Pure modules do not import React.' },
    { group: ['**/bridge/**', '../bridge', '../bridge/*'], message: 'Pure modules do not talk to the host.' },
    {
      group: ['**/shell/**', '**/timeline/**', '**/inspector/**', '**/library/**', '**/dialogs/**'],
      message: 'Pure modules do not import interface folders.',
    },
  ],
};

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  ...tseslint.configs.recommended,
  {
    files: [
      'model/**/*.ts',
      'export/**/*.ts',
      'generate/**/*.ts',
      // The compositor's constants and formulas, which the export graph shares.
      'render/{looks,framing,transitions,titles,overlays,colour}.ts',
    ],
    rules: { 'no-restricted-imports': ['error', pureLayerBan] },
  },
  {
    rules: {
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
);
