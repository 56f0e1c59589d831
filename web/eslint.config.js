import reactHooks from 'eslint-plugin-react-hooks';
import tseslint from 'typescript-eslint';

// Imports run one way: model <- render, export, generate <- bridge <- the workflows <- screens;
// the store and its notifications are used from the workflows up.
// Each rule below lists what a layer may not import; tests may reach further to compare layers.

// A top folder of the page and everything in it, however deep the importing file sits: `../ui`
// names the kit's index as much as `../ui/button` a file, while `../model/timeline` is no screen.
const folders = (...names) => `^(\\.\\./)+(${names.join('|')})(/|$)`;
// Every path rule is a regular expression, so the same list checks `import … from` and `import()`.
const under = (folder, except = []) => (except.length ? `(^|/)${folder}/(?!(${except.join('|')})$)` : `(^|/)${folder}/`);
const react = { regex: '^react(-dom)?(/|$)', message: 'Pure modules do not import React.' };
const workflowFolders = ['media', 'project-files', 'export-run', 'generated-media'];
const screenFolders = ['preview', 'timeline', 'inspector', 'library', 'dialogs', 'updates'];
const host = {
  regex: folders('bridge', ...workflowFolders),
  message: 'Pure modules do not talk to the host or run workflows.',
};
const workflows = { regex: folders(...workflowFolders), message: 'The bridge only talks to the host; workflows use it, not the other way.' };
const otherWorkflows = (own) => ({
  regex: folders(...workflowFolders.filter((folder) => folder !== own)),
  message: 'A workflow does not run another: its caller passes in what it needs.',
});
// The editor's state and its notifications belong to the workflows and screens that act on them;
// a layer below draws or computes from what it is handed.
const store = {
  regex: '(^|/)model/(store|commands|live-edit|toasts)$',
  message: 'This layer does not reach the editor store or its notifications.',
};
const screens = {
  regex: folders('ui', 'shell', ...screenFolders),
  message: 'This layer does not import the screens.',
};
const renderMessage = 'This layer does not import the compositor.';
const render = { regex: under('render'), message: renderMessage };
const exporting = { regex: under('export'), message: 'This layer does not import the export graph.' };
const generate = { regex: under('generate'), message: 'This layer does not import the generators.' };
// The compositor's formulas that the export graph shares, so that preview and export agree.
const renderButSharedFormulas = { regex: under('render', ['looks', 'framing', 'overlays']), message: renderMessage };

// The shell places the screens and the screens build on the kit: neither the kit nor a screen
// imports the shell. What screens share lives in ui/ (the store hooks too) or the model.
const shell = {
  regex: folders('shell'),
  message: 'The shell places the screens: a screen or the kit does not import it. Take what screens share from ui/ or the model.',
};
// The program's store is made once and reaches the components through the React context; every
// other module acts on the store it is given.
const programStore = {
  group: ['**/model/store', './store'],
  importNames: ['editorStore'],
  message: 'Take the store as a parameter, or from the React context (useEditorStore) in a component.',
};

// `import()` with the same paths: ESLint's own rule sees only static imports. A computed name
// could be anything, so it is refused where a layer has rules.
const dynamicImports = {
  rules: {
    'no-restricted-import-call': {
      meta: { type: 'problem', schema: false },
      create(context) {
        const patterns = context.options[0]?.patterns ?? [];
        return {
          ImportExpression(node) {
            const { source } = node;
            const name =
              source.type === 'Literal' ? source.value : source.type === 'TemplateLiteral' && source.expressions.length === 0 ? source.quasis[0].value.cooked : null;
            if (typeof name !== 'string') {
              context.report({ node, message: 'Import a module by its written name, so the layer rules can check it.' });
              return;
            }
            const broken = patterns.find((pattern) => pattern.regex && new RegExp(pattern.regex).test(name));
            if (broken) context.report({ node, message: broken.message });
          },
        };
      },
    },
  },
};

// Every rule list also keeps the program's store out: a later entry replaces an earlier one's list.
const banned = (...patterns) => ({
  'no-restricted-imports': ['error', { patterns: [...patterns, programStore] }],
  'layers/no-restricted-import-call': ['error', { patterns }],
});
const notTests = ['**/*.test.ts', '**/*.test.tsx', '**/testing/**', '**/test-*.ts'];
const code = (folder) => [`${folder}/**/*.ts`, `${folder}/**/*.tsx`];

export default tseslint.config(
  { ignores: ['dist/**', 'node_modules/**'] },
  ...tseslint.configs.recommended,
  { plugins: { layers: dynamicImports } },
  {
    files: ['**/*.ts', '**/*.tsx'],
    ignores: [...notTests, 'ui/store-context.ts'],
    rules: banned(),
  },
  {
    files: ['ui', ...screenFolders].flatMap(code),
    ignores: [...notTests, 'ui/store-context.ts'],
    rules: banned(shell),
  },
  {
    files: code('model'),
    ignores: notTests,
    rules: banned(react, host, screens, render, exporting, generate),
  },
  {
    // The frame description's formulas in the compositor: pure like the model.
    files: ['render/{looks,framing,overlays,titles}.{ts,tsx}'],
    rules: banned(react, host, screens, exporting, generate),
  },
  {
    files: code('render'),
    ignores: notTests,
    rules: banned(react, host, store, screens, exporting, generate),
  },
  {
    files: code('export'),
    ignores: notTests,
    rules: banned(react, host, store, screens, generate, renderButSharedFormulas),
  },
  {
    files: code('generate'),
    ignores: notTests,
    rules: banned(react, host, store, screens, render, exporting),
  },
  {
    files: code('bridge'),
    ignores: notTests,
    rules: banned(react, workflows, store, screens),
  },
  {
    files: workflowFolders.flatMap(code),
    ignores: notTests,
    rules: banned(react, screens),
  },
  {
    // Saving and opening runs no other workflow: what opening needs of one, its caller passes in.
    files: code('project-files'),
    ignores: notTests,
    rules: banned(react, screens, otherWorkflows('project-files')),
  },
  reactHooks.configs.flat['recommended-latest'],
  {
    rules: {
      // A missing dependency is a stale value at run time: it fails the lint like any other fault.
      'react-hooks/exhaustive-deps': 'error',
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
    },
  },
);
