// The window and web-view shell, end to end: embedded assets, the bridge and its refusals, the
// host commands, events, the media server, the window's geometry and the dialog plugin.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { readdirSync, readFileSync, statSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { makeVideo } from './fixtures.mjs';
import { startApp, webDist } from './harness.mjs';

function distFiles(dir = webDist, prefix = '') {
  return readdirSync(dir).flatMap((name) => {
    const full = path.join(dir, name);
    return statSync(full).isDirectory() ? distFiles(full, `${prefix}/${name}`) : [`${prefix}/${name}`];
  });
}

describe('one running program', () => {
  let app;
  before(async () => {
    app = await startApp();
  });
  after(() => app?.stop());

  test('the page and every built file load from the embedded table', async () => {
    const expected = Object.fromEntries(
      distFiles().map((key) => {
        const bytes = readFileSync(path.join(webDist, key));
        return [key, { size: bytes.length, sha: createHash('sha256').update(bytes).digest('hex') }];
      }),
    );
    const seen = await app.run(
      `const out = {};
       for (const key of args[0]) {
         const r = await fetch('app://localhost' + key);
         const bytes = await r.arrayBuffer();
         const sha = [...new Uint8Array(await crypto.subtle.digest('SHA-256', bytes))]
           .map((b) => b.toString(16).padStart(2, '0')).join('');
         out[key] = { size: bytes.byteLength, sha, type: r.headers.get('content-type') };
       }
       const missing = await fetch('app://localhost/assets/no-such-file.js');
       return { out, missing: missing.status, title: document.title,
                sheets: document.styleSheets.length, root: document.getElementById('root')?.childElementCount ?? -1 };`,
      Object.keys(expected),
    );
    for (const [key, want] of Object.entries(expected)) {
      assert.deepEqual({ size: seen.out[key].size, sha: seen.out[key].sha }, want, key);
    }
    assert.equal(seen.out['/index.html'].type, 'text/html');
    assert.equal(seen.missing, 404);
    assert.ok(seen.sheets >= 1, 'the style sheet applies');
    assert.ok(seen.root > 0, 'the script rendered into #root');
  });
});
