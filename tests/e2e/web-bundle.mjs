// Bundles one of the interface's TypeScript modules with the project's own Vite, so end-to-end
// tests and benchmarks run exactly the code the program ships instead of a copy of it.
import { createRequire } from 'node:module';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { dirname, resolve } from 'node:path';

export const webDir = resolve(dirname(fileURLToPath(import.meta.url)), '../../web');

async function vite() {
  const require = createRequire(resolve(webDir, 'package.json'));
  return import(pathToFileURL(require.resolve('vite')).href);
}

/** The module's code as one self-contained script; `format` 'es' for Node, 'iife' for a page. */
export async function bundleModule(entry, { format = 'es', name = 'bundle' } = {}) {
  const { build } = await vite();
  const result = await build({
    root: webDir,
    configFile: false,
    logLevel: 'warn',
    build: {
      write: false,
      minify: false,
      lib: { entry: resolve(webDir, entry), formats: [format], name, fileName: 'bundle' },
    },
  });
  const outputs = (Array.isArray(result) ? result[0] : result).output;
  return outputs.find((o) => o.type === 'chunk').code;
}

/** Imports a bundled interface module into Node. */
export async function importModule(entry) {
  const code = await bundleModule(entry);
  return import(`data:text/javascript;base64,${Buffer.from(code).toString('base64')}`);
}

/** Loads a bundled interface module into the running program's page (an `app` of harness.mjs). */
export async function loadIntoPage(app, entry) {
  const code = await bundleModule(entry, { format: 'iife', name: 'tesselonTestBundle' });
  await app.run(code);
}
