// End-to-end harness: starts the real `tesselon` through WebKitWebDriver (plain HTTP, no
// dependencies) with a throw-away XDG home, and drives its page.
//
// A suite is a node:test file in tests/e2e/, registered in tests/e2e/CMakeLists.txt with
//     tesselon_e2e_test(NAME <name> SCRIPT <file.mjs> [TIMEOUT <seconds>])
// which runs it under `timeout`, Xvfb (1600x1000) and a private D-Bus session. Run one suite with
//     ctest --test-dir build -R e2e.<name> --output-on-failure
// In a suite:
//     import { test } from 'node:test';
//     import assert from 'node:assert/strict';
//     import { startApp } from './harness.mjs';
//     test('the about box shows the version', async (t) => {
//       const app = await startApp({ dialogScript: [['/tmp/a.mp4'], null, true] });
//       t.after(() => app.stop());
//       assert.equal(await app.run(`return await window.__TESSELON__.invoke('plugin:app|version')`), '0.3.0');
//       await app.screenshot('about');            // -> $TESSELON_E2E_OUT/about.png
//     });
// startApp(options):
//     dialogScript  answers for the native dialogs, in order (see the dialog plugin): a path, a list
//                   of paths or null for open/save, true/false for confirm boxes
//     env           extra environment for the program; args: extra program arguments
//     load          navigate to app://localhost/index.html and wait for it (default true)
//     timeoutMs     per WebDriver request (default 30 s)
//     home          the home of an earlier app (its `home`), for a program started again by the
//                   same user; the caller removes it (the earlier app's stop() kept it)
//     keepHome      stop() leaves the home, for a later start with `home`
// The returned app offers: run(body, ...args) (async script; `return` a JSON value; a throw in
// the page rejects), exec(body, ...args) (sync script), navigate(url), screenshot(name),
// windowRect(), setWindowRect({x, y, width, height}), wd(method, path, body), home (the
// throw-away home: dataHome, configHome, cacheHome under it), out (the output folder), stop().
// processesOf(app.home, 'ffmpeg') lists the live processes of that name the program started.
// dragFiles(points, files) drags files from another program's window onto the screen, through the
// listed points ([x, y] in screen pixels; the program's window opens at 0, 0), dropping at the last.
// pressKeys([x, y], keys) moves the pointer there and types X keysym names ('Escape', 'Return'),
// e.g. to answer a native dialog. fixtures.mjs: makeVideo(file, {seconds, size, rate}) makes an
// H.264/AAC MP4 with the real FFmpeg; ffmpeg(...args) runs it quietly and startFfmpeg(...args) in
// the background; ffprobe(file) reads a file's format and streams.
import assert from 'node:assert/strict';
import { execFile, spawn } from 'node:child_process';
import { mkdtempSync, mkdirSync, readdirSync, readFileSync, rmSync, writeFileSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { promisify } from 'node:util';

export const appBinary = process.env.TESSELON_BIN;
export const webDist = process.env.TESSELON_WEB_DIST;
export const outDir = process.env.TESSELON_E2E_OUT ?? path.join(tmpdir(), 'tesselon-e2e-out');
export const appUrl = 'app://localhost/index.html';

/** Drags `files` as another program would (see drag_files.cpp) and waits until the drag has ended. */
export async function dragFiles(points, files) {
  if (!process.env.TESSELON_DRAG_FILES) throw new Error('TESSELON_DRAG_FILES is not set (run the suite through CTest)');
  await promisify(execFile)(process.env.TESSELON_DRAG_FILES, [...points.map(([x, y]) => `${x},${y}`), ...files], {
    timeout: 30000,
  });
}

/** Types keys on the display after moving the pointer to `point` (see press_keys.cpp). */
export async function pressKeys(point, keys) {
  if (!process.env.TESSELON_PRESS_KEYS) throw new Error('TESSELON_PRESS_KEYS is not set (run the suite through CTest)');
  await promisify(execFile)(process.env.TESSELON_PRESS_KEYS, [`${point[0]},${point[1]}`, ...keys], { timeout: 30000 });
}

export const sleep = (ms) => new Promise((resolve) => setTimeout(resolve, ms));

/** Reads until `accept` takes the value, every `everyMs`; fails naming `what` and the last value. */
export async function until(read, accept, what, { timeoutMs = 120000, everyMs = 100 } = {}) {
  const end = Date.now() + timeoutMs;
  let last;
  while (Date.now() < end) {
    try {
      last = await read();
      if (accept(last)) return last;
    } catch (error) {
      last = `(${error.message})`;
    }
    await sleep(everyMs);
  }
  assert.fail(`${what}: still ${JSON.stringify(last)}`);
}

/** Waits for the editor's welcome dialog and closes it, leaving the empty editor. */
export async function closeWelcome(app) {
  await until(() => app.exec(`return document.querySelector('[data-dialog]')?.dataset.dialog ?? null;`), (d) => d === 'welcome', 'the editor');
  await app.run(`document.querySelector('[role="dialog"] button[aria-label="Close"]')?.click();`);
}

/** The WebDriver id of the first element at `xpath`, once the page shows one. */
export async function waitForElement(app, xpath, timeoutMs = 60000) {
  const end = Date.now() + timeoutMs;
  for (;;) {
    try {
      const found = await app.wd('POST', `/session/${app.session()}/element`, { using: 'xpath', value: xpath });
      return Object.values(found)[0];
    } catch (error) {
      if (Date.now() > end) throw new Error(`not found: ${xpath}: ${error.message}`);
      await sleep(100);
    }
  }
}

/** The live processes named `comm` that a program started with this throw-away home runs (zombies left out). */
export function processesOf(home, comm) {
  const pids = [];
  for (const pid of readdirSync('/proc').filter((name) => /^\d+$/.test(name))) {
    try {
      if (readFileSync(`/proc/${pid}/comm`, 'utf8').trim() !== comm) continue;
      if (readFileSync(`/proc/${pid}/stat`, 'utf8').split(') ')[1]?.startsWith('Z')) continue;
      if (readFileSync(`/proc/${pid}/environ`, 'utf8').split('\0').includes(`XDG_DATA_HOME=${home.dataHome}`)) pids.push(pid);
    } catch {
      // the process ended while we looked
    }
  }
  return pids;
}

async function freePort() {
  return new Promise((resolve, reject) => {
    const server = createServer();
    server.unref();
    server.on('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address();
      server.close(() => resolve(port));
    });
  });
}

// The program's processes may still be writing caches while they end: clean-up never fails a test.
function removeQuietly(dir) {
  try {
    rmSync(dir, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
  } catch {
    // left for the system's temporary-file clean-up
  }
}

/** A throw-away home with the XDG folders the program honours. */
export function makeHome(prefix = 'tesselon-e2e-') {
  const root = mkdtempSync(path.join(tmpdir(), prefix));
  const home = {
    root,
    dataHome: path.join(root, 'data'),
    configHome: path.join(root, 'config'),
    cacheHome: path.join(root, 'cache'),
  };
  for (const dir of [home.dataHome, home.configHome, home.cacheHome]) mkdirSync(dir, { recursive: true });
  return home;
}

// `scriptTimeoutMs`: how long a script run in the page may take, where WebDriver's own 30 s is too
// short (an export, a batch of preparations or the encoder survey on a busy machine).
export async function startApp({ dialogScript, env = {}, args = [], load = true, timeoutMs = 30000, scriptTimeoutMs, binary,
  home: given, keepHome = false } = {}) {
  if (!appBinary && !binary) throw new Error('TESSELON_BIN is not set (run the suite through CTest)');
  mkdirSync(outDir, { recursive: true });
  const home = given ?? makeHome();
  const programEnv = {
    ...process.env,
    HOME: home.root,
    XDG_DATA_HOME: home.dataHome,
    XDG_CONFIG_HOME: home.configHome,
    XDG_CACHE_HOME: home.cacheHome,
    ...env,
  };
  if (dialogScript !== undefined) {
    const file = path.join(home.root, 'dialog-script.json');
    writeFileSync(file, JSON.stringify(dialogScript));
    programEnv.TESSELON_DIALOG_SCRIPT = file;
  }

  const port = await freePort();
  const base = `http://127.0.0.1:${port}`;
  const log = [];
  // WebKitWebDriver starts the program with its own environment, so the home goes in here.
  const driver = spawn('WebKitWebDriver', [`--port=${port}`], { env: programEnv, stdio: ['ignore', 'pipe', 'pipe'] });
  driver.stdout.on('data', (d) => log.push(String(d)));
  driver.stderr.on('data', (d) => log.push(String(d)));

  async function wd(method, route, body) {
    const response = await fetch(base + route, {
      method,
      signal: AbortSignal.timeout(timeoutMs),
      headers: { 'content-type': 'application/json' },
      body: body === undefined ? undefined : JSON.stringify(body),
    });
    const json = await response.json();
    if (!response.ok) throw new Error(`${method} ${route}: ${response.status} ${JSON.stringify(json.value)}`);
    return json.value;
  }

  let sessionId;
  const app = {
    home,
    out: outDir,
    log,
    wd,
    session: () => sessionId,
    async run(body, ...scriptArgs) {
      const script = `const done = arguments[arguments.length - 1];
        const args = Array.prototype.slice.call(arguments, 0, -1);
        (async (...args) => { ${body} })(...args).then(
          (value) => done({ ok: value === undefined ? null : value }),
          (error) => done({ error: String(error && error.message !== undefined ? error.message : error) }));`;
      const result = await wd('POST', `/session/${sessionId}/execute/async`, { script, args: scriptArgs });
      if (result && 'error' in result) throw new Error(result.error);
      return result.ok;
    },
    async exec(body, ...scriptArgs) {
      return wd('POST', `/session/${sessionId}/execute/sync`, { script: body, args: scriptArgs });
    },
    async navigate(url) {
      await wd('POST', `/session/${sessionId}/url`, { url });
    },
    async screenshot(name) {
      const png = Buffer.from(await wd('GET', `/session/${sessionId}/screenshot`), 'base64');
      const file = path.join(outDir, `${name}.png`);
      writeFileSync(file, png);
      return { file, png };
    },
    windowRect: () => wd('GET', `/session/${sessionId}/window/rect`),
    setWindowRect: (rect) => wd('POST', `/session/${sessionId}/window/rect`, rect),
    async stop() {
      try {
        if (sessionId) await wd('DELETE', `/session/${sessionId}`);
      } catch {
        // the program may already be gone
      } finally {
        sessionId = undefined;
        driver.kill('SIGTERM');
        if (!process.env.TESSELON_E2E_KEEP && !keepHome && !given) removeQuietly(home.root);
      }
    },
  };

  try {
    for (let i = 0; ; i++) {
      try {
        await fetch(`${base}/status`, { signal: AbortSignal.timeout(1000) });
        break;
      } catch (error) {
        if (i > 100) throw new Error(`WebKitWebDriver did not start: ${error.message}`);
        await sleep(100);
      }
    }
    const session = await wd('POST', '/session', {
      capabilities: {
        alwaysMatch: { 'webkitgtk:browserOptions': { binary: binary ?? appBinary, args: ['--automation', ...args] } },
      },
    });
    sessionId = session.sessionId;
    if (scriptTimeoutMs !== undefined) await wd('POST', `/session/${sessionId}/timeouts`, { script: scriptTimeoutMs });
    if (load) {
      await app.navigate(appUrl);
      await app.run(`while (document.readyState !== 'complete') await new Promise((r) => setTimeout(r, 20));`);
    }
  } catch (error) {
    await app.stop();
    error.message += `\n--- driver and program output ---\n${log.join('').slice(-4000)}`;
    throw error;
  }
  return app;
}
