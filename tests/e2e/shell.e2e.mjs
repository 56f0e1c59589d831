// The window and web-view shell, end to end: embedded assets, the bridge and its refusals, the
// host commands, events from a real FFmpeg job, the media server, the window's geometry,
// navigation, zoom, dialogs, and a normal close that ends the running FFmpeg jobs with the program.
import { after, before, describe, test } from 'node:test';
import assert from 'node:assert/strict';
import { createHash } from 'node:crypto';
import { chmodSync, existsSync, mkdirSync, readdirSync, readFileSync, statSync, writeFileSync } from 'node:fs';
import http from 'node:http';
import path from 'node:path';
import { makeVideo } from './fixtures.mjs';
import { appBinary, dragFiles, makeHome, pressKeys, sleep, startApp, until, webDist } from './harness.mjs';


function distFiles(dir = webDist, prefix = '') {
  return readdirSync(dir).flatMap((name) => {
    const full = path.join(dir, name);
    return statSync(full).isDirectory() ? distFiles(full, `${prefix}/${name}`) : [`${prefix}/${name}`];
  });
}

/** One request with exactly our headers (fetch would set Host itself). */
function rawRequest(url, { method = 'GET', headers = {} } = {}) {
  const target = new URL(url);
  return new Promise((resolve, reject) => {
    const request = http.request(
      { host: target.hostname, port: target.port, path: target.pathname, method, headers, setHost: false },
      (response) => {
        const chunks = [];
        response.on('data', (c) => chunks.push(c));
        response.on('end', () => resolve({ status: response.statusCode, headers: response.headers, body: Buffer.concat(chunks) }));
      },
    );
    request.on('error', reject);
    request.setTimeout(10000, () => request.destroy(new Error('timed out')));
    request.end();
  });
}

/** Process ids whose command line contains `marker` (read from /proc). */
function processesWith(marker) {
  return readdirSync('/proc')
    .filter((p) => /^\d+$/.test(p))
    .filter((pid) => {
      try {
        return readFileSync(`/proc/${pid}/cmdline`, 'utf8').includes(marker);
      } catch {
        return false;
      }
    })
    .map(Number);
}

// A job that runs far longer than any test waits for it: moving colour encoded at 720p, from a
// source the host admits.
const longJob = ['-f', 'lavfi', '-i', 'gradients=s=1280x720:r=30:d=600', '-c:v', 'libx264', '-f', 'null', '-'];

const invoke = (command, args) => `return await window.__TESSELON__.invoke(${JSON.stringify(command)}, ${JSON.stringify(args ?? {})});`;
const refusal = (command, args) =>
  `try { await window.__TESSELON__.invoke(${JSON.stringify(command)}, ${JSON.stringify(args ?? {})}); return 'resolved'; }
   catch (e) { return (e instanceof Error ? '' : 'not an Error: ') + e.message; }`;

describe('one running program', () => {
  let app;
  let video;
  before(async () => {
    // reveal and open_url must not start a real browser or file manager here
    app = await startApp({ env: { BROWSER: 'true' } });
    video = makeVideo(path.join(app.home.root, 'clip ü #1 100%.mp4'), { seconds: 4 });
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
       const scripts = [...document.querySelectorAll('script[src]')].map((s) => new URL(s.src).pathname);
       const failed = performance.getEntriesByType('resource').filter((r) => r.responseStatus >= 400).map((r) => r.name);
       return { out, missing: missing.status, scripts, failed, sheets: document.styleSheets.length,
                root: document.getElementById('root')?.childElementCount ?? -1, location: location.href };`,
      Object.keys(expected),
    );
    for (const [key, want] of Object.entries(expected)) {
      assert.deepEqual({ size: seen.out[key].size, sha: seen.out[key].sha }, want, key);
    }
    assert.equal(seen.location, 'app://localhost/index.html');
    assert.equal(seen.out['/index.html'].type, 'text/html');
    assert.equal(seen.missing, 404);
    assert.deepEqual(seen.failed, []);
    for (const script of seen.scripts) assert.ok(expected[script], `${script} is embedded`);
    assert.ok(seen.sheets >= 1, 'the style sheet applies');
    assert.ok(seen.root > 0, 'the script rendered into #root');
  });

  test('the bridge: its shape, the app commands and the refusals', async () => {
    const shape = await app.run(`const b = window.__TESSELON__;
      return { names: Object.getOwnPropertyNames(b).sort(), frozen: Object.isFrozen(b),
               base: b.mediaBase, secure: window.isSecureContext };`);
    assert.deepEqual(shape.names, ['invoke', 'listen', 'mediaBase']);
    assert.ok(shape.frozen);
    assert.match(shape.base, /^http:\/\/127\.0\.0\.1:\d+\/[0-9a-f]{32}\/$/);
    assert.ok(shape.secure);

    assert.equal(await app.run(invoke('plugin:app|version')), '0.3.0');
    assert.equal(await app.run(invoke('plugin:app|name')), 'Tesselon');
    assert.equal(await app.run(invoke('plugin:app|identifier')), 'com.halvenmark.tesselon');

    const cases = [
      ['nope', 'Command nope not found'],
      ['Exists', 'Command Exists not found'],
      ['plugin:window|set_title', 'Command plugin:window|set_title not allowed by ACL'],
      ['plugin:opener|open_url', 'Command plugin:opener|open_url not allowed by ACL'],
      ['plugin:app|exit', 'Command plugin:app|exit not allowed by ACL'],
      ['plugin:tnexport|caps', 'Command plugin:tnexport|caps not found'],
      ['write_text', 'invalid args `text` for command `write_text`: command write_text missing required key text', { path: '/tmp/x' }],
    ];
    for (const [command, text, args] of cases) assert.equal(await app.run(refusal(command, args)), text, command);

    // Straight to the message channel, without the key the bridge holds.
    const keyless = await app.run(`const post = (m) => window.webkit.messageHandlers.tesselon.postMessage(m)
        .then(() => 'answered', (e) => e.message);
      return [await post({ cmd: 'exists', args: { path: '/' } }),
              await post({ cmd: 'exists', args: { path: '/' }, key: 'AAAAAAAAAAAAAAAAAAAA' }),
              await post({ cmd: 'plugin:app|version', args: {} }),
              await post({ cmd: 'exists', args: { path: '/tmp\\ud800/x' } })];`);
    assert.deepEqual(keyless, [
      'Command exists refused: the bridge key is missing or wrong',
      'Command exists refused: the bridge key is missing or wrong',
      'Command plugin:app|version refused: the bridge key is missing or wrong',
      // The web view would hand the host "/tmp" alone.
      'Command not sent: the message holds text that is not valid Unicode (a lone surrogate)',
    ]);
  });

  test('the host commands answer through the bridge', async () => {
    const dir = app.home.root;
    const info = await app.run(invoke('tools_info'));
    assert.match(info.ffmpeg, /ffmpeg$/);
    // The answer reaches the page with its fields in the host's order.
    assert.deepEqual(await app.run(`return Object.keys(await window.__TESSELON__.invoke('tools_info', {}));`),
      ['ffmpeg', 'version', 'encoders', 'cache', 'videos', 'platform', 'filters']);
    assert.ok(info.encoders.includes('libx264'));
    assert.ok(info.filters.includes('rubberband'));
    assert.equal(await app.run(invoke('exists', { path: dir })), true);
    assert.equal(await app.run(invoke('exists', { path: path.join(dir, 'missing') })), false);
    const text = 'quotes " and \u2028 and </script> and ü';
    assert.equal(await app.run(invoke('write_text', { path: path.join(dir, 'a/b/c.txt'), text })), null);
    assert.equal(await app.run(invoke('read_text', { path: path.join(dir, 'a/b/c.txt') })), text);
    assert.equal(await app.run(invoke('write_base64', { path: path.join(dir, 'd.bin'), data: 'AAEC/w==' })), null);
    assert.deepEqual([...readFileSync(path.join(dir, 'd.bin'))], [0, 1, 2, 255]);
    const probed = JSON.parse(await app.run(invoke('probe', { path: video })));
    assert.equal(probed.streams[0].codec_name, 'h264');
    assert.equal(await app.run(invoke('reveal', { path: path.join(dir, 'd.bin') })), null);
    assert.equal(await app.run(refusal('open_url', { url: 'http://example.com/' })), 'That link cannot be opened from here.');
    assert.equal(await app.run(invoke('cancel_job', { id: 'no-such-job' })), false);

    // run_ffmpeg with job-progress events through listen, then a cancelled job.
    const progress = await app.run(`const got = [];
      const stop = await window.__TESSELON__.listen('job-progress', (m) => got.push(m));
      await window.__TESSELON__.invoke('run_ffmpeg', { id: 'e2e-job', args: ['-f', 'lavfi', '-i',
        'color=d=3:s=320x240:r=25', '-c:v', 'libx264', '-preset', 'ultrafast', '-f', 'null', '-'] });
      await stop();
      const n = got.length;
      await window.__TESSELON__.invoke('run_ffmpeg', { id: 'e2e-job2', args: ['-f', 'lavfi', '-i',
        'color=d=1:s=64x64:r=25', '-f', 'null', '-'] });
      return { events: got, afterStop: got.length - n };`);
    assert.ok(progress.events.length >= 1, 'job-progress reached the listener');
    const last = progress.events.at(-1);
    assert.equal(last.event, 'job-progress');
    assert.equal(last.payload.id, 'e2e-job');
    assert.ok(last.payload.secs > 2.5, JSON.stringify(last.payload));
    assert.equal(typeof last.payload.speed, 'string');
    assert.equal(progress.afterStop, 0, 'no events after unlisten');

    const cancelled = await app.run(`const run = window.__TESSELON__.invoke('run_ffmpeg', { id: 'e2e-long',
        args: ${JSON.stringify(longJob)} })
        .then(() => 'finished', (e) => e.message);
      await new Promise((r) => setTimeout(r, 700));
      const wasRunning = await window.__TESSELON__.invoke('cancel_job', { id: 'e2e-long' });
      return { wasRunning, outcome: await run };`);
    assert.deepEqual(cancelled, { wasRunning: true, outcome: 'Cancelled' });
  });

  test('calls the host cannot take are refused at once, and the page lives on', async () => {
    const outcomes = await app.run(`const deep = [];
      let inner = deep;
      for (let i = 0; i < 30000; i++) { const next = []; inner.push(next); inner = next; }
      const throwing = {};
      Object.defineProperty(throwing, 'path', { enumerable: true, get() { throw new Error('no reading'); } });
      const calls = [
        { path: () => 1 },
        { path: Symbol('s') },
        { path: document.body },
        throwing,
        { path: '/tmp', deep },
        { path: '/tmp/holiday.jpg\\ud800 - YouTube.mp4' },
        { ['path\\udc00']: '/tmp' },
      ];
      const settle = (args) => Promise.race([
        window.__TESSELON__.invoke('exists', args).then(() => 'resolved', (e) => e.message),
        new Promise((r) => setTimeout(() => r('never settled'), 5000)),
      ]);
      const out = [];
      for (const args of calls) out.push(await settle(args));
      out.push(await window.__TESSELON__.invoke('exists', { path: '/', unused: undefined, list: [undefined] }));
      return out;`);
    assert.deepEqual(outcomes, [
      'Command exists not sent: args.path is a function',
      'Command exists not sent: args.path is a symbol',
      'Command exists not sent: args.path is not plain data',
      'Command exists not sent: args.path cannot be read: no reading',
      `Command exists not sent: args.deep${'[0]'.repeat(63)} is nested more than 64 levels deep`,
      'Command exists not sent: args.path holds text that is not valid Unicode (a lone surrogate)',
      'Command exists not sent: args name holds text that is not valid Unicode (a lone surrogate)',
      true,
    ]);
  });

  test('a cancel sent with its job in one tick stops it; a second job of one id is refused', async () => {
    const outcome = await app.run(`const long = ${JSON.stringify(longJob)};
      const run = window.__TESSELON__.invoke('run_ffmpeg', { id: 'e2e-tick', args: long }).then(() => 'finished', (e) => e.message);
      const cancelled = window.__TESSELON__.invoke('cancel_job', { id: 'e2e-tick' });
      const first = window.__TESSELON__.invoke('run_ffmpeg', { id: 'e2e-twice', args: long }).then(() => 'finished', (e) => e.message);
      const second = await window.__TESSELON__.invoke('run_ffmpeg', { id: 'e2e-twice', args: long }).then(() => 'finished', (e) => e.message);
      const stopped = await window.__TESSELON__.invoke('cancel_job', { id: 'e2e-twice' });
      return { cancelled: await cancelled, run: await run, second, stopped, first: await first };`);
    assert.deepEqual(outcome, {
      cancelled: true,
      run: 'Cancelled',
      second: 'A job with the id "e2e-twice" is already running or waiting.',
      stopped: true,
      first: 'Cancelled',
    });
  });

  test('a video through the media URL loads, seeks and draws without tainting the canvas', async () => {
    const seen = await app.run(
      `const v = document.createElement('video');
       v.crossOrigin = 'anonymous'; v.muted = true; v.preload = 'auto';
       const wait = (ok) => new Promise((resolve, reject) => {
         v.addEventListener(ok, resolve, { once: true });
         v.addEventListener('error', () => reject(new Error('media error ' + v.error?.code)), { once: true });
       });
       v.src = window.__TESSELON__.mediaBase + encodeURIComponent(args[0]);
       await wait('loadedmetadata');
       v.currentTime = 2.5;
       await wait('seeked');
       const c = document.createElement('canvas');
       c.width = 64; c.height = 48;
       const ctx = c.getContext('2d');
       let luma = 0;
       // The web view paints the sought frame a moment after 'seeked'; the preview redraws every frame.
       for (let tries = 0; tries < 50 && luma === 0; tries++) {
         await new Promise((r) => requestAnimationFrame(r));
         ctx.drawImage(v, 0, 0, 64, 48);
         const px = ctx.getImageData(0, 0, 64, 48).data;   // throws on a tainted canvas
         let sum = 0; for (let i = 0; i < px.length; i += 4) sum += px[i] + px[i + 1] + px[i + 2];
         luma = sum / (px.length / 4) / 3;
       }
       return { duration: v.duration, time: v.currentTime, width: v.videoWidth, luma };`,
      video,
    );
    assert.ok(Math.abs(seen.duration - 4) < 0.2, `duration ${seen.duration}`);
    assert.ok(Math.abs(seen.time - 2.5) < 0.1, `time ${seen.time}`);
    assert.equal(seen.width, 320);
    assert.ok(seen.luma > 10, 'a picture was drawn');
  });

  test('the media server answers only with the secret, its own Host and GET or HEAD', async () => {
    const base = await app.run('return window.__TESSELON__.mediaBase;');
    const url = base + encodeURIComponent(video);
    const { host, origin } = new URL(base);
    const size = statSync(video).size;
    const good = await rawRequest(url, { headers: { host, range: 'bytes=0-99', origin: 'app://localhost' } });
    assert.equal(good.status, 206);
    assert.equal(good.body.length, 100);
    assert.equal(good.headers['content-range'], `bytes 0-99/${size}`);
    assert.equal(good.headers['access-control-allow-origin'], 'app://localhost');
    assert.equal((await rawRequest(url, { headers: { host, range: `bytes=${size}-` } })).status, 416);
    assert.equal((await rawRequest(url, { method: 'HEAD', headers: { host } })).status, 200);
    assert.equal((await rawRequest(`${origin}/${encodeURIComponent(video)}`, { headers: { host } })).status, 404);
    assert.equal((await rawRequest(`${origin}/${'0'.repeat(32)}/${encodeURIComponent(video)}`, { headers: { host } })).status, 404);
    assert.equal((await rawRequest(url, { headers: { host: 'evil.example' } })).status, 403);
    assert.equal((await rawRequest(url, { headers: { host: `localhost:${new URL(base).port}` } })).status, 403);
    assert.equal((await rawRequest(url, { headers: { host, origin: 'https://evil.example' } })).status, 403);
    assert.equal((await rawRequest(url, { method: 'POST', headers: { host } })).status, 405);
  });

  test('the window opens at 1480 x 920 and cannot be made smaller than 1100 x 680', async () => {
    const inner = await app.exec('return [window.innerWidth, window.innerHeight, document.title];');
    assert.deepEqual(inner.slice(0, 2), [1480, 920]);
    // The page learns its new size a moment after the window has it: each size is waited for.
    const pageSize = (size) =>
      until(() => app.exec('return [window.innerWidth, window.innerHeight];'), (now) => now[0] === size[0] && now[1] === size[1],
        `the page at ${size.join(' x ')}`, { timeoutMs: 30000 });
    await app.setWindowRect({ width: 800, height: 500 });
    await pageSize([1100, 680]);
    await app.setWindowRect({ width: 1560, height: 960 });
    await pageSize([1560, 960]);
    await app.setWindowRect({ width: 1480, height: 920 });
    await pageSize([1480, 920]);
    const { png } = await app.screenshot('shell-window');
    assert.equal(png.subarray(1, 4).toString(), 'PNG');
    assert.deepEqual([png.readUInt32BE(16), png.readUInt32BE(20)], [1480, 920]);
  });

  test('the page never leaves the program: no navigation elsewhere, no new windows', async () => {
    const opened = await app.run(`return [window.open('https://example.com/') === null,
                                          window.open('app://localhost/index.html') === null];`);
    assert.deepEqual(opened, [true, true]);
    await app.exec(`const a = document.createElement('a'); a.href = 'https://example.com/'; a.target = '_blank';
                    document.body.append(a); a.click(); location.href = 'https://example.com/';`);
    // Each navigation is decided, and refused, by the host: its log line says when.
    const refused = (pattern, what) => until(() => app.log.join(''), (log) => pattern.test(log), what, { timeoutMs: 30000 });
    await refused(/refused to show https:\/\/example\.com\//, 'the outside page refused');
    assert.equal(await app.exec('return location.href;'), 'app://localhost/index.html');
    await app.exec(`const f = document.createElement('iframe'); f.id = 'foreign-frame';
      f.src = window.__TESSELON__.mediaBase + encodeURIComponent('/etc/hostname'); document.body.append(f);`);
    await refused(/refused to show http:\/\/127\.0\.0\.1:\d+\/.*hostname/, 'the frame\'s page refused');
    const frame = await app.exec(`const f = document.getElementById('foreign-frame');
      let href; try { href = f.contentWindow.location.href; } catch { href = 'cross-origin'; }
      f.remove(); return href;`);
    assert.equal(frame, 'about:blank', 'the frame did not load a foreign page');
    assert.equal(await app.exec('return typeof window.__TESSELON__.invoke;'), 'function');
  });

  const pageScale = 'return [devicePixelRatio, visualViewport.scale, document.documentElement.clientWidth];';

  test('Ctrl with plus or minus does not zoom the page', async () => {
    const before = await app.exec(pageScale);
    const keys = (key) => [{ type: 'keyDown', value: '\uE009' }, { type: 'keyDown', value: key }, { type: 'keyUp', value: key }, { type: 'keyUp', value: '\uE009' }];
    await app.wd('POST', `/session/${app.session()}/actions`, {
      actions: [{ type: 'key', id: 'keyboard', actions: [...keys('+'), ...keys('='), ...keys('+'), ...keys('-'), ...keys('=')] }],
    });
    await app.wd('DELETE', `/session/${app.session()}/actions`);
    await sleep(300);
    assert.deepEqual(await app.exec(pageScale), before);
  });

  test('Ctrl with the wheel does not zoom the page', async (t) => {
    const before = await app.exec(pageScale);
    try {
      await app.wd('POST', `/session/${app.session()}/actions`, {
        actions: [
          { type: 'key', id: 'keyboard', actions: [{ type: 'keyDown', value: '\uE009' }, { type: 'pause', duration: 0 }, { type: 'keyUp', value: '\uE009' }] },
          { type: 'wheel', id: 'wheel', actions: [{ type: 'pause', duration: 0 }, { type: 'scroll', x: 400, y: 300, deltaX: 0, deltaY: -300, origin: 'viewport' }, { type: 'pause', duration: 0 }] },
        ],
      });
    } catch (error) {
      // Wheel input is optional for WebDriver servers: without it nothing here was tested.
      if (!/wheel|invalid argument|unsupported/i.test(error.message)) throw error;
      t.skip(`this WebDriver server has no wheel input (${error.message.split('\n')[0]})`);
      return;
    }
    await sleep(300);
    assert.deepEqual(await app.exec(pageScale), before);
  });
});

describe('dialogs', () => {
  test('scripted answers in order; alert does not wait; confirm answers asynchronously', async (t) => {
    const app = await startApp({ dialogScript: [['/v/a.mp4', '/v/b.mov'], '/p/film.tesselon', null, true, false, '/v/folder'] });
    t.after(() => app.stop());
    const answers = await app.run(`const d = (cmd, o) => window.__TESSELON__.invoke('plugin:dialog|' + cmd, o);
      const out = [];
      out.push(await d('open', { multiple: true, title: 'Add files', filters: [{ name: 'Videos', extensions: ['mp4', 'mov'] }] }));
      out.push(await d('save', { title: 'Save project', defaultPath: 'film.tesselon', filters: [{ name: 'Tesselon project', extensions: ['tesselon'] }] }));
      out.push(await d('open', { multiple: false, title: 'Open project' }));
      const alerted = window.alert('Saved');
      const asked = window.confirm('Discard the changes?');
      out.push(alerted === undefined, asked instanceof Promise, await asked, await window.confirm('Again?'));
      out.push(await d('open', { directory: true, multiple: false, title: 'Choose where to save your video' }));
      out.push(await d('open', { multiple: true }), await d('save', {}), await d('message', { message: 'Sure?', confirm: true }));
      out.push(await d('message', { message: 'Done' }));
      try { await d('open', { multiple: 'yes' }); } catch (e) { out.push(e.message); }
      return out;`);
    assert.deepEqual(answers, [
      ['/v/a.mp4', '/v/b.mov'],
      '/p/film.tesselon',
      null,
      true,
      true,
      true,
      false,
      '/v/folder',
      null,
      null,
      false,
      true,
      'invalid dialog options: `multiple` must be true or false',
    ]);
  });
});

describe('native dialogs', () => {
  test('open, save and message boxes show and answer what the user chose', async (t) => {
    const app = await startApp();
    t.after(() => app.stop());
    const folder = path.join(app.home.root, 'projects');
    mkdirSync(folder);
    // Starts the dialog, then types the user's keys until it has answered (keys typed before the
    // dialog shows reach the page, where these do nothing).
    const answer = async (command, options, keys) => {
      await app.exec(`window.__answer = undefined;
        window.__TESSELON__.invoke('plugin:dialog|' + arguments[0], arguments[1])
          .then((v) => { window.__answer = { v }; }, (e) => { window.__answer = { e: e.message }; });`, command, options);
      for (let attempt = 0; attempt < 8; attempt++) {
        await sleep(1000);
        await pressKeys([740, 460], keys);
        for (let i = 0; i < 15; i++) {
          const got = await app.exec('return window.__answer;');
          if (got) return got;
          await sleep(100);
        }
      }
      return 'no answer';
    };
    const filters = [{ name: 'Tesselon project', extensions: ['tesselon'] }];
    assert.deepEqual(await answer('open', { multiple: true, title: 'Add files', filters }, ['Escape']), { v: null });
    assert.deepEqual(await answer('message', { message: 'Discard the changes?', confirm: true }, ['Return']), { v: true });
    assert.deepEqual(await answer('message', { message: 'Discard the changes?', confirm: true }, ['Escape']), { v: false });
    assert.deepEqual(await answer('save', { title: 'Save project', defaultPath: path.join(folder, 'film'), filters }, ['Return']), {
      v: path.join(folder, 'film.tesselon'),
    });
  });
});

describe('file drops from another program', () => {
  let app;
  let files;
  // The page hears of a drag a little after the drag has ended: wait for its last event.
  const collected = async () => {
    for (let i = 0; i < 100; i++) {
      const last = await app.exec('return window.__drops.at(-1)?.event;');
      if (last === 'drag-drop' || last === 'drag-leave') break;
      await sleep(100);
    }
    await sleep(200);
    return app.run('const out = window.__drops; window.__drops = []; return out;');
  };
  // On a loaded machine the other program's drag sometimes never reaches the window at all (no
  // event of any kind): that drag is made again once. A drag that arrives is judged as it came.
  const drag = async (points) => {
    for (let attempt = 1; ; attempt++) {
      await dragFiles(points, files);
      const events = await collected();
      if (events.length > 0 || attempt === 2) return events;
    }
  };
  before(async () => {
    app = await startApp();
    files = [path.join(app.home.root, 'a b.mp4'), path.join(app.home.root, 'ü #2.png')];
    for (const f of files) writeFileSync(f, 'x');
    await app.run(`window.__drops = [];
      for (const name of ['drag-enter', 'drag-over', 'drag-drop', 'drag-leave'])
        await window.__TESSELON__.listen(name, (m) => window.__drops.push({ event: m.event, ...m.payload }));
      for (const name of ['dragenter', 'dragover', 'drop'])
        document.addEventListener(name, () => window.__drops.push({ event: 'html-' + name }), true);`);
  });
  after(() => app?.stop());

  test("arrive as the shell's enter, over and drop events with their paths, not as page drops", async () => {
    const { x, y } = await app.windowRect();
    const events = await drag([[x + 700, y + 400], [x + 600, y + 300], [x + 500, y + 320]]);
    // GTK reports as many motions as the pointer made while the page was free to take them: at
    // least one over the window here, sometimes both.
    const names = events.map((e) => e.event);
    assert.equal(names[0], 'drag-enter');
    assert.equal(names.at(-1), 'drag-drop');
    assert.ok(names.slice(1, -1).length >= 1 && names.slice(1, -1).every((n) => n === 'drag-over'), names.join(' '));
    // The enter comes with the first motion GTK reports, which on a busy machine may be the second point.
    assert.deepEqual({ ...events[0], position: undefined }, { event: 'drag-enter', paths: files, position: undefined });
    assert.ok([[700, 400], [600, 300]].some(([x, y]) => events[0].position.x === x && events[0].position.y === y), JSON.stringify(events[0]));
    assert.deepEqual(events.at(-1), { event: 'drag-drop', paths: files, position: { x: 500, y: 320 } });
    assert.equal(await app.exec('return location.href;'), 'app://localhost/index.html');
  });

  test('a drag that leaves again ends with one leave event', async () => {
    const { x, y } = await app.windowRect();
    const names = (await drag([[x + 700, y + 400], [x + 800, y + 300], [1545, 55]])).map((e) => e.event);  // back onto the source window
    assert.equal(names[0], 'drag-enter');
    assert.deepEqual(names.filter((n) => n === 'drag-leave'), ['drag-leave']);
    assert.equal(names.at(-1), 'drag-leave');
    assert.ok(names.slice(1, -1).every((n) => n === 'drag-over'), names.join(' '));
  });
});

describe('closing the window', () => {
  test('ends the program with exit code 0 and its FFmpeg jobs with it', async (t) => {
    const home = makeHome('tesselon-exit-');
    const exitFile = path.join(home.root, 'exit-code');
    const wrapper = path.join(home.root, 'tesselon-recording-exit');
    writeFileSync(wrapper, `#!/bin/sh\n"${appBinary}" "$@"\necho $? > "${exitFile}"\n`);
    chmodSync(wrapper, 0o755);
    const marker = path.join(home.root, `survivor-${process.pid}.part-x.mp4`);
    const app = await startApp({ binary: wrapper });
    t.after(() => {
      for (const pid of processesWith(marker)) process.kill(pid, 'SIGKILL');
    });
    await app.run(`window.__TESSELON__.invoke('run_ffmpeg', { id: 'survivor', args: ['-f', 'lavfi', '-i',
      'gradients=s=1280x720:r=30:d=600', '-c:v', 'libx264', ${JSON.stringify(marker)}] }).catch(() => {});
      while (!(await window.__TESSELON__.invoke('exists', { path: ${JSON.stringify(marker)} })))
        await new Promise((r) => setTimeout(r, 100));`);
    const running = processesWith(marker);
    assert.ok(running.length >= 1, 'FFmpeg runs');
    await app.wd('DELETE', `/session/${app.session()}/window`).catch(() => {});
    for (let i = 0; i < 100 && !existsSync(exitFile); i++) await sleep(100);
    await app.stop();
    assert.equal(readFileSync(exitFile, 'utf8').trim(), '0');
    for (let i = 0; i < 50 && processesWith(marker).some((pid) => running.includes(pid)); i++) await sleep(100);
    assert.deepEqual(processesWith(marker).filter((pid) => running.includes(pid)), [], 'FFmpeg ended with the program');
  });
});
