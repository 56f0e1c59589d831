import { readFileSync } from 'node:fs';
import type { Plugin } from 'vite';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';
import tailwindcss from '@tailwindcss/vite';
import { playwright } from '@vitest/browser-playwright';
// With its extension: the config loader resolves no other form of a relative import.
import { exportFrames } from './tests/export-frames.command.ts';
import { startUpdateStub, stopUpdateStub, updateStubRequests } from './tests/update-stub.command.ts';

// Browser tests drive Debian's Chromium; the test tool never downloads a browser of its own.
const chromium = playwright({
  launchOptions: {
    executablePath: process.env.CHROMIUM_PATH ?? '/usr/bin/chromium',
    // Headless Chromium hides scroll bars unless told otherwise; the program's web view shows them.
    ignoreDefaultArgs: ['--hide-scrollbars'],
    args: [
      '--no-sandbox',
      '--disable-gpu',
      '--disable-quic',
      '--no-first-run',
      '--disable-background-networking',
      '--disable-component-update',
      '--disable-sync',
      // Test pages run side by side; none may have its timers slowed for being out of sight.
      '--disable-background-timer-throttling',
      '--disable-renderer-backgrounding',
      '--disable-backgrounding-occluded-windows',
    ],
  },
});

// The host's asset table keys the icon as "/favicon.svg" and the page names it "./favicon.svg"
// (marked vite-ignore there), so the build copies it unhashed to the output's root.
function copyIcon(): Plugin {
  return {
    name: 'tesselon-icon',
    apply: 'build',
    generateBundle() {
      const source = readFileSync(new URL('./favicon.svg', import.meta.url));
      this.emitFile({ type: 'asset', fileName: 'favicon.svg', source });
    },
  };
}

// The same drawing as a data URL inside the script, for the icon the dialogs show. (A plain
// "favicon.svg?raw" import would do in the build, but the browser-test server answers that path
// with an icon of its own.)
function appIconModule(): Plugin {
  const id = 'virtual:app-icon';
  return {
    name: 'tesselon-app-icon',
    resolveId: (source) => (source === id ? `\0${id}` : undefined),
    load(resolved) {
      if (resolved !== `\0${id}`) return undefined;
      const svg = readFileSync(new URL('./favicon.svg', import.meta.url), 'utf8');
      return `export default ${JSON.stringify(`data:image/svg+xml,${encodeURIComponent(svg)}`)};`;
    },
  };
}

export default defineConfig({
  plugins: [react(), tailwindcss(), copyIcon(), appIconModule()],
  base: './',
  build: {
    // The host embeds whatever lands here; CMake passes its own --outDir.
    outDir: 'dist',
    emptyOutDir: true,
    assetsInlineLimit: 0,
  },
  test: {
    // Suites run beside each other under CTest, and some run the real FFmpeg: a loaded machine
    // (seen running the browser suite six times slower than a quiet one) must not turn a slow run
    // into a failure.
    testTimeout: 180_000,
    hookTimeout: 180_000,
    // The same for what a test waits to see: the default second is a blink on a loaded machine.
    expect: { poll: { timeout: 30_000 } },
    // Chromium starts beside the other suites under CTest; on a loaded machine its first page can
    // take well over the default minute to call back. (Read from here, not from the project.)
    browser: { connectTimeout: 300_000 },
    projects: [
      {
        extends: true,
        test: {
          name: 'unit',
          environment: 'node',
          include: ['**/*.test.ts'],
          exclude: ['**/*.browser.test.ts', '**/*.browser.test.tsx', 'node_modules/**'],
        },
      },
      {
        extends: true,
        // Pre-bundled up front: a dependency found mid-run makes Vite reload the test page, and
        // the file being loaded then fails on a cold cache (a fresh clone's first run).
        optimizeDeps: {
          include: ['react', 'react/jsx-dev-runtime', 'react/jsx-runtime', 'react-dom', 'react-dom/client'],
        },
        test: {
          name: 'browser',
          include: ['**/*.browser.test.ts', '**/*.browser.test.tsx'],
          globalSetup: ['tests/browser-media.setup.ts'],
          exclude: ['node_modules/**'],
          browser: {
            // Node-side helpers the browser tests call (the real FFmpeg, a stand-in update service).
            commands: { exportFrames, startUpdateStub, updateStubRequests, stopUpdateStub },
            enabled: true,
            headless: true,
            provider: chromium,
            instances: [{ browser: 'chromium' }],
          },
        },
      },
    ],
  },
});
